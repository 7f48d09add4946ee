/*
 * Builds the history screen: title, three count metrics, a search field, filter chips, and a list
 * area showing either a lazily filled list of HistoryCards or an empty-state block. m_entries
 * keeps every entry, with a cached text advance per entry and a set of favourite keys. m_shown
 * holds the indexes passing the current filter and search, and rows read entries through it. Entry
 * changes, typing, filter changes, star toggles and list-area resizes all end in rebuildList. Only
 * the first build or a filter change replaces the list, cross-fading from a snapshot when motion
 * is allowed.
 */
#include "features/main/HistoryScreen.h"

#include "controls/AnimatedValue.h"
#include "controls/ChipFlow.h"
#include "controls/FadingPicture.h"
#include "controls/LazyRowList.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "controls/SelectChip.h"
#include "features/main/FieldBox.h"
#include "features/main/HistoryCard.h"
#include "models/RelativeTime.h"
#include "services/stores/FavoritesService.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSearchHeight = 42;

const char* const kTabLabels[] = {"All", "Today", "This week", "Favorites"};

// Pins the text to its natural width so the row layout neither stretches nor squeezes it.
PaintedText* fixedText(const QString& text, const TextStyle& style) {
    auto* label = new PaintedText(text, style);
    label->setFixedWidth(label->sizeHint().width());
    return label;
}

} // namespace

HistoryScreen::HistoryScreen(QList<PromptHistoryEntry> entries, FavoritesService& favorites,
                             OpenEntry openEntry, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_favorites(favorites)
    , m_openEntry(std::move(openEntry))
    , m_clock(clock) {
    const AppTheme& t = AppTheme::dark();
    const Palette& pal = t.palette;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 8, 32, 0);
    column->setSpacing(0);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new IconView(OverlayIcon::history, pal.accent, 24));
    title->addWidget(new PaintedText(QStringLiteral("History"), t.display(24, QFont::DemiBold)), 1);
    column->addLayout(title);
    column->addSpacing(8);

    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(6);
    const TextStyle meta = t.ui(12, {.color = pal.muted});
    const OverlayIcon icons[] = {OverlayIcon::chatBubble, OverlayIcon::calendar, OverlayIcon::star};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            metrics->addSpacing(2);
            metrics->addWidget(fixedText(QStringLiteral("·"), meta));
            metrics->addSpacing(2);
        }
        metrics->addWidget(new IconView(icons[i], pal.muted, 13));
        // The metric texts start empty; refreshCounts fills them and then pins their widths.
        m_metrics[i] = new PaintedText(QString(), meta);
        metrics->addWidget(m_metrics[i]);
    }
    metrics->addStretch(1);
    column->addLayout(metrics);
    column->addSpacing(16);

    auto* searchBox = new FieldBox(kSearchHeight);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(14, 0, 14, 0);
    searchRow->setSpacing(10);
    searchRow->addWidget(new IconView(OverlayIcon::search, pal.muted, 16));
    m_search = searchBox->addEdit(14);
    m_search->setPlaceholderText(QStringLiteral("Search analyses..."));
    m_search->setAccessibleName(QStringLiteral("Search analyses"));
    searchRow->addWidget(m_search, 1);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        rebuildList(false);
        m_list->scrollArea()->verticalScrollBar()->setValue(0); // a new search starts at the top
    });
    column->addWidget(searchBox);
    column->addSpacing(14);

    auto* tabs = new ChipFlow(8, 600);
    m_tabs = tabs;
    for (int i = 0; i < 4; ++i) {
        const HistoryFilter f = kHistoryFilters[i];
        m_chips[i] = new SelectChip(QString(), f == m_filter, [this, f] { setFilter(f); });
        tabs->add(m_chips[i]);
    }
    m_custom = new SelectChip(QStringLiteral("+ custom"), false, [] {});
    m_custom->setToolTip(QStringLiteral("Coming soon"));
    tabs->add(m_custom);
    column->addWidget(tabs);
    column->addSpacing(16);

    m_listArea = new QWidget;
    // The filter catches the list area's resizes. These reposition the list, the empty block and
    // any fading picture, and they recompute card heights.
    m_listArea->installEventFilter(this);
    column->addWidget(m_listArea, 1);

    m_empty = new QWidget(m_listArea);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    m_emptyTexts[0] =
        new PaintedText(QStringLiteral("No history yet"), t.display(20, QFont::Normal), 1);
    m_emptyTexts[1] =
        new PaintedText(QStringLiteral("Your analyses will appear here once you start."),
                        t.ui(13, {.color = pal.muted}), 0);
    emptyColumn->addWidget(m_emptyTexts[0], 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(6);
    emptyColumn->addWidget(m_emptyTexts[1], 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    for (PaintedText* text : m_emptyTexts)
        text->setFixedWidth(text->sizeHint().width());

    // setEntries runs last because it reads m_search, m_chips, m_metrics and m_empty. With m_list
    // still null, it builds a new list.
    setEntries(std::move(entries));
}

SelectChip* HistoryScreen::chip(HistoryFilter filter) const {
    // The enum value is used directly as a chip index, while the constructor fills chip i from
    // kHistoryFilters[i]. The two agree only if kHistoryFilters[i] equals HistoryFilter(i).
    return m_chips[std::size_t(filter)];
}

QString HistoryScreen::searchText() const {
    return m_search->text();
}

QStringList HistoryScreen::metrics() const {
    QStringList out;
    for (const PaintedText* m : m_metrics)
        out << m->text();
    return out;
}

QList<PromptHistoryEntry> HistoryScreen::shownEntries() const {
    QList<PromptHistoryEntry> out;
    for (int i : m_shown)
        out << m_entries[i];
    return out;
}

bool HistoryScreen::showsEmptyBlock() const {
    return !m_empty->isHidden();
}

QList<HistoryCard*> HistoryScreen::visibleCards() const {
    QList<HistoryCard*> cards;
    if (m_list && !m_list->isHidden())
        for (QWidget* w : m_list->visibleRows())
            cards << static_cast<HistoryCard*>(w);
    return cards;
}

bool HistoryScreen::isCrossFading() const {
    return m_fade && m_fade->isRunning();
}

bool HistoryScreen::isFavorite(const PromptHistoryEntry& entry) const {
    // Favourite checks go through the cached key set, rebuilt by refreshFavorites, rather than
    // asking the service for each entry.
    return m_favoriteKeys.contains(FavoritesService::keyFor(entry));
}

void HistoryScreen::setEntries(QList<PromptHistoryEntry> entries) {
    m_entries = std::move(entries);
    // Advances are measured once per entry, index-aligned with m_entries, so any rebuild can
    // choose one or two prompt lines for a new width without measuring again.
    m_improvedAdvance.clear();
    m_improvedAdvance.reserve(m_entries.size());
    for (const PromptHistoryEntry& e : m_entries)
        m_improvedAdvance << HistoryCard::improvedAdvance(e.improvedPrompt);
    refreshFavorites();
    refreshCounts();
    // Only the first call, before a list exists, builds one; later calls refilter the existing
    // list.
    rebuildList(m_list == nullptr);
}

void HistoryScreen::refreshFavorites() {
    m_favoriteKeys.clear();
    for (const PromptHistoryEntry& e : m_entries)
        if (m_favorites.isFavorite(e))
            m_favoriteKeys.insert(FavoritesService::keyFor(e));
}

void HistoryScreen::refreshCounts() {
    // The clock is read once per count refresh. Counting, filtering and the relative times all use
    // this same m_now, so counts, results and "when" labels agree.
    m_now = m_clock.now();
    const std::array<int, 4> counts = historyFilterCounts(
        m_entries, [this](const PromptHistoryEntry& e) { return isFavorite(e); }, m_now);
    m_metrics[0]->setText(QString::number(counts[0]) + QStringLiteral(" total"));
    m_metrics[1]->setText(QString::number(counts[1]) + QStringLiteral(" today"));
    // The third metric shows counts[3], the favourites count; counts[2], this week, appears only
    // on its chip.
    m_metrics[2]->setText(QString::number(counts[3]) + QStringLiteral(" favorites"));
    for (PaintedText* m : m_metrics)
        m->setFixedWidth(m->sizeHint().width());
    for (int i = 0; i < 4; ++i)
        m_chips[i]->setLabel(QString::fromLatin1(kTabLabels[i]) + QLatin1Char(' ') +
                             QString::number(counts[i]));
    m_tabs->relayout();
}

void HistoryScreen::setFilter(HistoryFilter filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    for (int i = 0; i < 4; ++i)
        m_chips[i]->setSelected(kHistoryFilters[i] == filter);
    rebuildList(true);
}

void HistoryScreen::toggleFavorite(PromptHistoryEntry entry) {
    // The service changes first, then the cached keys and counts, so the rebuilt cards and chip
    // labels read the new state. The list widget itself is kept.
    m_favorites.toggle(entry);
    refreshFavorites();
    refreshCounts();
    rebuildList(false);
}

void HistoryScreen::rebuildList(bool newList) {
    m_shown = filterHistoryIndexes(
        m_entries, m_filter, [this](const PromptHistoryEntry& e) { return isFavorite(e); },
        m_search->text(), m_now);

    if (newList) {
        QPixmap outgoing;
        // A snapshot of the old list area is taken only when an old list exists, the screen is
        // visible and motion is allowed; otherwise the swap is instant.
        if (m_list && isVisible() && AnimatedValue::moves())
            outgoing = m_listArea->grab();
        delete m_list;
        m_list = new LazyRowList(
            {[] { return new HistoryCard; },
             [this](QWidget* w, int row) {
                 auto* card = static_cast<HistoryCard*>(w);
                 const PromptHistoryEntry& e = m_entries[m_shown[row]];
                 card->setEntry(e, isFavorite(e), relativeTime(e.timestamp, m_now),
                                HistoryCard::improvedLinesFor(m_improvedAdvance[m_shown[row]],
                                                              m_list->width() - 8));
                 // Both actions capture the entry by value, so they do not depend on later changes
                 // to m_entries or m_shown.
                 card->setAction([this, e] {
                     if (m_openEntry)
                         m_openEntry(e);
                 });
                 card->setStarAction([this, e] { toggleFavorite(e); });
             }},
            m_listArea);
        m_list->setGeometry(m_listArea->rect());
        m_list->show();
        if (!outgoing.isNull())
            crossFade(std::move(outgoing));
    }

    QList<int> heights;
    heights.reserve(m_shown.size());
    // Heights use the same width and line rule as the row filler, so each card's painted layout
    // fits its row. For example, a prompt needing two lines makes the card 17 pixels taller.
    const int width = m_list->width() - 8;
    for (int i : m_shown)
        heights << HistoryCard::heightFor(
            m_entries[i], HistoryCard::improvedLinesFor(m_improvedAdvance[i], width));
    m_list->setRows(std::move(heights), kCardGap);
    m_list->setVisible(!m_shown.isEmpty());
    m_empty->setVisible(m_shown.isEmpty());
    // The list is created after m_empty and would otherwise lie above it, so the empty block is
    // raised to stay on top inside the list area.
    m_empty->raise();
}

void HistoryScreen::crossFade(QPixmap outgoing) {
    delete m_fade;
    delete m_fadingPicture;
    auto* picture = new FadingPicture(std::move(outgoing), m_listArea);
    picture->setGeometry(m_listArea->rect());
    picture->show();
    picture->lower(); // the new content lies on top
    m_fadingPicture = picture;
    // The empty-state texts fade in from 0 while the outgoing picture fades out, so switching to
    // an empty result does not pop in.
    for (PaintedText* text : m_emptyTexts)
        text->setOpacity(0);
    m_fade = AnimatedValue::once(
        this, {kFilterFadeMs, QEasingCurve::OutCubic}, 0, 1,
        [this, picture = QPointer<FadingPicture>(picture)](qreal t) {
            // The picture is guarded by a QPointer because crossFade or the finish callback can
            // delete it while this lambda is still held.
            if (picture)
                picture->setOpacity(1 - t);
            for (PaintedText* text : m_emptyTexts)
                text->setOpacity(t);
        },
        [this] {
            for (PaintedText* text : m_emptyTexts)
                text->setOpacity(1);
            delete m_fadingPicture;
            m_fadingPicture = nullptr;
        });
}

void HistoryScreen::placeListArea() {
    const QRect area = m_listArea->rect();
    if (m_list)
        m_list->setGeometry(area);
    m_empty->setGeometry(area);
    if (m_fadingPicture)
        m_fadingPicture->setGeometry(area);
}

bool HistoryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_listArea && event->type() == QEvent::Resize) {
        placeListArea();
        rebuildList(false); // the cards' heights follow the width
    }
    return QWidget::eventFilter(watched, event);
}
