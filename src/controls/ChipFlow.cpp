#include "controls/ChipFlow.h"

ChipFlow::ChipFlow(int preferredWidth, int gap, QWidget* parent)
    : QWidget(parent)
    , m_preferredWidth(preferredWidth)
    , m_gap(gap) {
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

void ChipFlow::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

int ChipFlow::place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* chip : m_chips) {
        if (!chip)
            continue;
        const QSize size = chip->sizeHint().boundedTo(QSize(width, QWIDGETSIZE_MAX));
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
    return y + rowHeight;
}
