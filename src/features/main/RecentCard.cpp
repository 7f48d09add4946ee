/*
 * Paints a card with a title and then either an empty message or a LazyRowList of RecentRow
 * widgets below the title. setEntries stores the entries and a reference time, and gives the list
 * every row's height up front. The list then calls the binder lambda to fill whichever pooled rows
 * come into view with entry i.
 */
#include "features/main/RecentCard.h"

#include "controls/ControlPaint.h"
#include "controls/LazyRowList.h"
#include "features/main/RecentRow.h"
#include "models/RelativeTime.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {
constexpr int kPad = 18;
constexpr int kTitleHeight = 22;
// The list starts 52 pixels down: 18 of padding, 22 for the title and a 12-pixel gap.
constexpr int kListTop = kPad + kTitleHeight + 12;
} // namespace

RecentCard::RecentCard(OpenEntry openEntry, QWidget* parent)
    : QWidget(parent)
    , m_openEntry(std::move(openEntry)) {
    m_list = new LazyRowList({[] { return new RecentRow; },
                              [this](QWidget* w, int i) {
                                  auto* row = static_cast<RecentRow*>(w);
                                  // Relative times are computed against the time passed to
                                  // setEntries, not the clock, so every row agrees until the next
                                  // setEntries.
                                  row->setEntry(m_entries[i],
                                                relativeTime(m_entries[i].timestamp, m_now));
                                  // The index is checked again at click time, because the entries
                                  // may have been replaced by a shorter list since this row was
                                  // bound.
                                  row->setAction([this, i] {
                                      if (m_openEntry && i < m_entries.size())
                                          m_openEntry(m_entries[i]);
                                  });
                              }},
                             this);
    m_list->setDividers(true);
}

void RecentCard::setEntries(QList<PromptHistoryEntry> entries, LocalDateTime now) {
    m_entries = std::move(entries);
    m_now = now;
    QList<int> heights;
    heights.reserve(m_entries.size());
    // Heights come from the entries before any row exists: 40 pixels each, or 60 for an entry with
    // a quality status.
    for (const PromptHistoryEntry& e : m_entries)
        heights << RecentRow::heightFor(e);
    // With no entries the list is hidden, so it does not cover the "No analyses yet" text that
    // paintEvent draws.
    m_list->setVisible(!m_entries.isEmpty());
    m_list->setRows(std::move(heights), kDivider);
    update();
}

QScrollArea* RecentCard::scrollArea() const {
    return m_list->scrollArea();
}

int RecentCard::builtRowCount() const {
    return m_list->builtRowCount();
}

QList<RecentRow*> RecentCard::visibleRows() const {
    QList<RecentRow*> rows;
    for (QWidget* w : m_list->visibleRows())
        rows << static_cast<RecentRow*>(w);
    return rows;
}

void RecentCard::resizeEvent(QResizeEvent*) {
    // The list fills the card below the title, inside 18-pixel padding; qMax keeps the size at
    // zero when the card is smaller than its padding.
    m_list->setGeometry(kPad, kListTop, qMax(0, width() - 2 * kPad),
                        qMax(0, height() - kListTop - kPad));
}

void RecentCard::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so a one-pixel stroke along the edge stays inside the widget.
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
