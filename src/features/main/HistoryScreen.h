#pragma once

#include "core/LocalDateTime.h"
#include "models/HistoryFilter.h"
#include "models/PromptHistoryEntry.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <array>
#include <functional>

class AnimatedValue;
class ChipFlow;
class FavoritesService;
class HistoryCard;
class LazyRowList;
class PaintedText;
class QLineEdit;
class SelectChip;

// The history section: the saved analyses with a search field, four filter tabs with their
// counts and a favourite star on each card. The search and the filter last while the screen
// is shown. Only the cards in view exist; changing the filter fades the old list out under
// the new one.
class HistoryScreen : public QWidget {
    Q_OBJECT
public:
    using OpenEntry = std::function<void(const PromptHistoryEntry&)>;
    static constexpr int kCardGap = 10;
    static constexpr int kFilterFadeMs = 220;

    HistoryScreen(QList<PromptHistoryEntry> entries, FavoritesService& favorites,
                  OpenEntry openEntry, const Clock& clock = SystemClock::instance(),
                  QWidget* parent = nullptr);

    // The saved analyses, newest first; the search and the filter stay.
    void setEntries(QList<PromptHistoryEntry> entries);
    void setFilter(HistoryFilter filter);
    HistoryFilter filter() const { return m_filter; }
    QString searchText() const;
    // Stars or un-stars the entry, then shows the new counts and list.
    void toggleFavorite(PromptHistoryEntry entry);

    QLineEdit* searchField() const { return m_search; }
    SelectChip* chip(HistoryFilter filter) const;
    SelectChip* customChip() const { return m_custom; }
    // "40 total", "5 today", "2 favorites".
    QStringList metrics() const;
    // The entries the list holds, top to bottom.
    QList<PromptHistoryEntry> shownEntries() const;
    bool showsEmptyBlock() const;
    QList<HistoryCard*> visibleCards() const;
    LazyRowList* list() const { return m_list; }
    bool isCrossFading() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshFavorites();
    void refreshCounts();
    // Filters again and hands the list its rows; a new filter builds a new list.
    void rebuildList(bool newList);
    void crossFade(QPixmap outgoing);
    void placeListArea();
    bool isFavorite(const PromptHistoryEntry& entry) const;

    QList<PromptHistoryEntry> m_entries;
    QList<qreal> m_improvedAdvance; // per entry, measured once
    FavoritesService& m_favorites;
    OpenEntry m_openEntry;
    const Clock& m_clock;
    QSet<QString> m_favoriteKeys;
    HistoryFilter m_filter = HistoryFilter::all;
    QList<int> m_shown; // positions in m_entries
    LocalDateTime m_now;

    std::array<PaintedText*, 3> m_metrics{};
    QLineEdit* m_search;
    ChipFlow* m_tabs;
    std::array<SelectChip*, 4> m_chips{};
    SelectChip* m_custom;
    QWidget* m_listArea;
    LazyRowList* m_list = nullptr;
    QWidget* m_empty;
    std::array<PaintedText*, 2> m_emptyTexts{};
    QWidget* m_fadingPicture = nullptr;
    QPointer<AnimatedValue> m_fade;
};
