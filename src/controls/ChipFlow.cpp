/*
 * Lays chips out left to right and starts a new row when the next chip would pass the width.
 * place() both measures and positions. sizeHint calls it at the preferred width with apply false
 * to get a height, while resize and relayout apply it at the real width. QPointer tracking lets
 * deleted chips drop out.
 */
#include "controls/ChipFlow.h"

ChipFlow::ChipFlow(int gap, int preferredWidth, QWidget* parent)
    : QWidget(parent)
    , m_gap(gap)
    , m_preferredWidth(preferredWidth) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ChipFlow::add(QWidget* chip) {
    chip->setParent(this);
    m_chips << chip;
    updateGeometry();
}

QSize ChipFlow::sizeHint() const {
    return QSize(m_preferredWidth, place(m_preferredWidth, false));
}

void ChipFlow::relayout() {
    place(width(), true);
    updateGeometry();
}

void ChipFlow::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

int ChipFlow::place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* chip : chips()) {
        // A fixed size, when the chip has one, wins over its hint.
        const QSize size =
            chip->sizeHint().expandedTo(chip->minimumSize()).boundedTo(chip->maximumSize());
        // The x > 0 test places the first chip of a row even when it is wider than the width.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        if (apply)
            chip->setGeometry(x, y, size.width(), size.height());
        x += size.width() + m_gap;
        rowHeight = qMax(rowHeight, size.height());
    }
    // Returns the bottom of the last row, so with no chips the height is 0.
    return y + rowHeight;
}

QList<QWidget*> ChipFlow::chips() const {
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& chip : m_chips)
        if (chip)
            alive << chip.data();
    return alive;
}
