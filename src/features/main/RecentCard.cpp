#include "features/main/RecentCard.h"

#include "controls/ControlPaint.h"
#include "controls/QuietScrollArea.h"
#include "controls/StaggeredEntry.h"
#include "features/main/RecentRow.h"
#include "models/RelativeTime.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kPad = 18;
constexpr int kTitleHeight = 22;
constexpr int kListTop = kPad + kTitleHeight + 12;

// The list's surface: paints the hairlines between rows.
class RecentCanvas : public QWidget {
public:
    using QWidget::QWidget;
    QList<int> dividers;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setPen(AppTheme::dark().palette.hairline);
        const QRect clip = event->rect();
        for (int y : dividers)
            if (y >= clip.top() - 1 && y <= clip.bottom() + 1)
                p.drawLine(0, y, width(), y);
    }
};
} // namespace

RecentCard::RecentCard(OpenEntry openEntry, QWidget* parent)
    : QWidget(parent)
    , m_openEntry(std::move(openEntry))
    , m_scroll(new QuietScrollArea(this))
    , m_canvas(new RecentCanvas) {
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setContent(m_canvas);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { layoutRows(); });
    // The view's own size settles after the card's; the rows follow it.
    m_scroll->viewport()->installEventFilter(this);
}

bool RecentCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitCanvas();
    return QWidget::eventFilter(watched, event);
}

void RecentCard::fitCanvas() {
    m_canvas->resize(m_scroll->viewport()->width(), m_tops.value(m_tops.size() - 1, 0));
    layoutRows();
}

void RecentCard::setEntries(QList<PromptHistoryEntry> entries, LocalDateTime now) {
    m_entries = std::move(entries);
    m_now = now;
    m_tops.clear();
    m_tops.reserve(m_entries.size() + 1);
    int y = 0;
    for (const PromptHistoryEntry& e : m_entries) {
        m_tops << y;
        y += RecentRow::heightFor(e) + kDivider;
    }
    m_tops << qMax(0, y - kDivider);
    m_scroll->setVisible(!m_entries.isEmpty());
    for (Slot& s : m_slots)
        s.index = -1; // every row shows its entry afresh
    resizeEvent(nullptr);
    update();
}

QScrollArea* RecentCard::scrollArea() const {
    return m_scroll;
}

QList<RecentRow*> RecentCard::visibleRows() const {
    QList<const Slot*> shown;
    for (const Slot& s : m_slots)
        if (s.index >= 0)
            shown << &s;
    std::sort(shown.begin(), shown.end(),
              [](const Slot* a, const Slot* b) { return a->index < b->index; });
    QList<RecentRow*> rows;
    for (const Slot* s : shown)
        rows << s->row;
    return rows;
}

void RecentCard::resizeEvent(QResizeEvent*) {
    m_scroll->setGeometry(kPad, kListTop, qMax(0, width() - 2 * kPad),
                          qMax(0, height() - kListTop - kPad));
    fitCanvas();
}

RecentCard::Slot& RecentCard::slotFor(int index, QList<bool>& used) {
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
    auto* row = new RecentRow;
    auto* entry = new StaggeredEntry(row, int(m_slots.size()), m_canvas);
    m_slots.append({entry, row, -1});
    used.append(true);
    return m_slots.last();
}

void RecentCard::layoutRows() {
    auto* canvas = static_cast<RecentCanvas*>(m_canvas);
    canvas->dividers.clear();
    if (m_entries.isEmpty()) {
        for (Slot& s : m_slots) {
            s.index = -1;
            s.entry->hide();
        }
        return;
    }
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + m_scroll->viewport()->height();
    // First entry whose row reaches into view, then every one that starts before its end.
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end() - 1, top) - m_tops.begin();
    const int from = int(qMax<qsizetype>(0, first - 1));
    int to = from;
    while (to < m_entries.size() && m_tops[to] < bottom)
        ++to;

    // Rows that leave the view go idle first, so they can be handed to the new ones.
    for (Slot& s : m_slots)
        if (s.index < from || s.index >= to)
            s.index = -1;
    QList<bool> used(m_slots.size(), false);
    for (int i = from; i < to; ++i) {
        Slot& s = slotFor(i, used);
        if (s.index != i) {
            s.index = i;
            s.row->setEntry(m_entries[i], relativeTime(m_entries[i].timestamp, m_now));
            s.row->setAction([this, i] {
                if (m_openEntry && i < m_entries.size())
                    m_openEntry(m_entries[i]);
            });
        }
        const int h = RecentRow::heightFor(m_entries[i]);
        s.entry->setGeometry(0, m_tops[i], m_canvas->width(), h);
        s.entry->show();
        if (i + 1 < m_entries.size())
            canvas->dividers << m_tops[i] + h + kDivider / 2;
    }
    for (int i = 0; i < m_slots.size(); ++i)
        if (!used[i]) {
            m_slots[i].index = -1;
            m_slots[i].entry->hide();
        }
    canvas->update();
}

void RecentCard::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    t.card().paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const TextStyle title = t.ui(14, {.weight = QFont::DemiBold});
    controlPaint::drawText(p, QRectF(kPad, kPad, width() - 2 * kPad, kTitleHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Recent analyses"),
                           title);
    if (m_entries.isEmpty())
        controlPaint::drawText(p, QRectF(rect()).adjusted(kPad, kListTop, -kPad, -kPad),
                               Qt::AlignCenter, QStringLiteral("No analyses yet"),
                               t.display(20, QFont::Normal));
}
