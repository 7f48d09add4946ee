/*
 * Shows a long list by keeping a small pool of row widgets on a canvas inside a scroll area,
 * placing them only where rows are in view. setRows turns heights into running tops plus a final
 * end entry, marks every pooled widget idle and refits the canvas. Scrolling, resizing the list
 * and resizing the viewport all lead to layoutRows. layoutRows finds the visible range by binary
 * search over the tops, reuses the widget already showing a row, then an idle one, and only then
 * asks the Rows callbacks to build one. It also collects the divider positions that the canvas
 * paints.
 */
#include "controls/LazyRowList.h"

#include "controls/QuietScrollArea.h"
#include "controls/StaggeredEntry.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The list's surface: paints the hairlines between rows.
class RowCanvas : public QWidget {
public:
    using QWidget::QWidget;
    QList<int> dividers;

protected:
    void paintEvent(QPaintEvent* event) override {
        // Only dividers within a pixel of the repaint rectangle are drawn, so a small repaint does
        // not touch every line.
        if (dividers.isEmpty())
            return;
        QPainter p(this);
        p.setPen(AppTheme::dark().palette.hairline);
        const QRect clip = event->rect();
        for (int y : dividers)
            if (y >= clip.top() - 1 && y <= clip.bottom() + 1)
                p.drawLine(0, y, width(), y);
    }
};

} // namespace

LazyRowList::LazyRowList(Rows rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_scroll(new QuietScrollArea(this))
    , m_canvas(new RowCanvas) {
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The canvas keeps the size fitCanvas gives it instead of following the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setContent(m_canvas);
    // Each scroll step re-places the pooled widgets for the newly visible rows.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { layoutRows(); });
    // The view's own size settles after the list's; the rows follow it.
    m_scroll->viewport()->installEventFilter(this);
}

bool LazyRowList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitCanvas();
    return QWidget::eventFilter(watched, event);
}

QScrollArea* LazyRowList::scrollArea() const {
    return m_scroll;
}

void LazyRowList::setRows(QList<int> heights, int gap) {
    m_gap = gap;
    m_tops.clear();
    m_tops.reserve(heights.size() + 1);
    int y = 0;
    for (int h : heights) {
        m_tops << y;
        y += h + gap;
    }
    // The last entry is the list's end without a trailing gap. Heights 30 and 40 with gap 8 give
    // tops 0 and 38 and end 78. An empty list leaves only 0, so rowCount is 0.
    m_tops << qMax(0, y - gap);
    // Forgetting every index means no slot matches on the next layout, so m_rows.show runs again
    // for each visible row.
    for (Slot& s : m_slots)
        s.index = -1;
    fitCanvas();
}

void LazyRowList::resizeEvent(QResizeEvent*) {
    m_scroll->setGeometry(rect());
    fitCanvas();
}

void LazyRowList::fitCanvas() {
    // The canvas height is the list's end, so the scroll range covers every row. The width follows
    // the viewport.
    m_canvas->resize(m_scroll->viewport()->width(), m_tops.last());
    layoutRows();
}

QList<const LazyRowList::Slot*> LazyRowList::shownSlots() const {
    QList<const Slot*> shown;
    for (const Slot& s : m_slots)
        if (s.index >= 0)
            shown << &s;
    // m_slots is in pool order, not row order, so the shown slots are sorted by row index.
    std::sort(shown.begin(), shown.end(),
              [](const Slot* a, const Slot* b) { return a->index < b->index; });
    return shown;
}

QList<QWidget*> LazyRowList::visibleRows() const {
    QList<QWidget*> rows;
    for (const Slot* s : shownSlots())
        rows << s->row;
    return rows;
}

QList<int> LazyRowList::visibleIndexes() const {
    QList<int> indexes;
    for (const Slot* s : shownSlots())
        indexes << s->index;
    return indexes;
}

// Prefers the slot already showing this row, so its content is not put in again. Next comes any
// idle slot not yet claimed in this pass, and only then a newly built row. used marks the slots
// claimed in the current layout.
LazyRowList::Slot& LazyRowList::slotFor(int index, QList<bool>& used) {
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].index == index) {
            used[i] = true;
            return m_slots[i];
        }
    for (int i = 0; i < m_slots.size(); ++i)
        if (!used[i] && m_slots[i].index < 0) {
            used[i] = true;
            return m_slots[i];
        }
    QWidget* row = m_rows.create();
    auto* entry = new StaggeredEntry(row, int(m_slots.size()), m_canvas);
    m_slots.append({entry, row, -1});
    // used grows with m_slots, so the two keep the same indexes.
    used.append(true);
    return m_slots.last();
}

void LazyRowList::layoutRows() {
    auto* canvas = static_cast<RowCanvas*>(m_canvas);
    canvas->dividers.clear();
    const int count = rowCount();
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + m_scroll->viewport()->height();
    // First row that reaches into view, then every one that starts before its end.
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end() - 1, top) - m_tops.begin();
    // The end entry is left out of the search. With tops 0, 38 and end 78, a scroll value of 40
    // lands at position 2, giving from = 1. A value of 0 lands at 1, giving from = 0.
    const int from = int(qMax<qsizetype>(0, first - 1));
    int to = from;
    // Stops at the first row that starts at or below the viewport's bottom, so [from, to) is the
    // range in view.
    while (to < count && m_tops[to] < bottom)
        ++to;

    // Widgets whose rows leave the view go idle first, so they can be handed to the new ones.
    for (Slot& s : m_slots)
        if (s.index < from || s.index >= to)
            s.index = -1;
    QList<bool> used(m_slots.size(), false);
    for (int i = from; i < to; ++i) {
        Slot& s = slotFor(i, used);
        if (s.index != i) {
            s.index = i;
            m_rows.show(s.row, i);
        }
        // Height is the distance to the next top minus the gap, except for the last row, whose
        // next entry is the gapless end. In the example the rows get 30 and 40.
        const int h = m_tops[i + 1] - m_tops[i] - (i + 1 < count ? m_gap : 0);
        s.entry->setGeometry(0, m_tops[i], m_canvas->width(), h);
        s.entry->show();
        // The divider goes halfway into the gap below the row: 0 + 30 + 4 = 34 for the first row
        // in the example.
        if (m_dividers && i + 1 < count)
            canvas->dividers << m_tops[i] + h + m_gap / 2;
    }
    // Slots left unclaimed in this pass are hidden and kept idle for later reuse.
    for (int i = 0; i < m_slots.size(); ++i)
        if (!used[i]) {
            m_slots[i].index = -1;
            m_slots[i].entry->hide();
        }
    canvas->update();
}
