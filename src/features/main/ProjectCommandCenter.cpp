/*
 * Builds the dashboard's project panel. The constructor builds the header row once: title, linked
 * count, sync chip and sync button. setView tears the body down and rebuilds it on every call. It
 * uses choose to pick the current project and the rest, and latestByProject to find each project's
 * newest history entry. It then shows either the empty widget, or the current project's map above
 * a one-line note or a scrollable strip of ProjectCards. When the mapped project differs from the
 * one shown before, the new map fades and slides in. The sync button, the cards and the map report
 * clicks through the Actions passed in.
 */
#include "features/main/ProjectCommandCenter.h"

#include "controls/AnimatedValue.h"
#include "controls/IconButton.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "controls/QuietScrollArea.h"
#include "controls/TransformEffect.h"
#include "features/main/BackendSyncChip.h"
#include "features/main/EmptyProjectCommand.h"
#include "features/main/ProjectCard.h"
#include "features/main/SelectedProjectMap.h"
#include "models/RelativeTime.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPad = 18;
// The map starts shifted right by this fraction of its width during the fade-in. A 500 px wide map
// starts 10 px to the right.
constexpr qreal kMapSlide = 0.02;
} // namespace

// Projects are matched by the stable hash of their path, not by object identity. Every project
// with the current one's hash is left out of `others`, duplicates included. A given selection is
// used even when it is not in `projects`. In that case every listed project lands in `others`.
// Example: projects [A, B, C] with no selection give current A and others [B, C]. An empty list
// with no selection gives no current project and no others.
ProjectCommandCenter::Choice
ProjectCommandCenter::choose(const QList<ProjectContext>& projects,
                             const std::optional<ProjectContext>& selected) {
    Choice c;
    c.current = selected ? selected
                         : (projects.isEmpty() ? std::nullopt
                                               : std::optional<ProjectContext>(projects.first()));
    const QString currentHash =
        c.current ? ProjectContext::stablePathHash(c.current->projectPath()) : QString();
    for (const ProjectContext& p : projects)
        if (!c.current || ProjectContext::stablePathHash(p.projectPath()) != currentHash)
            c.others << p;
    return c;
}

// Assumes the history is newest first. The first index seen for a hash is that project's newest
// entry, and later ones are skipped. Example: hashes [x, y, x] give {x: 0, y: 1}.
QHash<QString, int>
ProjectCommandCenter::latestByProject(const QList<PromptHistoryEntry>& history) {
    QHash<QString, int> latest;
    for (int i = 0; i < history.size(); ++i)
        if (!latest.contains(history[i].projectPathHash))
            latest.insert(history[i].projectPathHash, i);
    return latest;
}

ProjectCommandCenter::ProjectCommandCenter(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions)) {
    const AppTheme& t = AppTheme::dark();
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPad, 14, kPad, 12);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new IconView(OverlayIcon::tree, t.palette.warning, 16));
    // Stretch factor 1 lets the title take the spare width, which pushes the count, chip and
    // button to the right edge.
    head->addWidget(new PaintedText(QStringLiteral("Project command center"),
                                    t.ui(14, {.weight = QFont::Bold})),
                    1);
    auto* count = new PaintedText(QString(), t.ui(11, {.color = t.palette.muted}));
    m_countLabel = count;
    head->addWidget(count);
    m_chip = new BackendSyncChip;
    head->addWidget(m_chip);
    m_syncButton = new IconButton(
        OverlayIcon::sync, 30, QStringLiteral("Sync Codex and Claude projects"),
        [this] {
            // The action may be empty, so it is checked before the call.
            if (m_actions.sync)
                m_actions.sync();
        },
        true);
    head->addWidget(m_syncButton);
    column->addLayout(head);

    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    // The body takes all height the fixed kHeight leaves after the margins and the header.
    column->addWidget(m_body, 1);
}

QString ProjectCommandCenter::linkedCountText() const {
    return QString::number(m_linkedCount) + QStringLiteral(" linked");
}

// Empties the body layout and forgets every widget built by setView. After this, map(), cards(),
// singleProjectText() and showsEmptyCommand() all report nothing until the next build.
void ProjectCommandCenter::clearBody() {
    QLayout* layout = m_body->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Later, not now: a card's own click may be what rebuilds the center.
        if (QWidget* w = item->widget()) {
            // Hiding at once takes the old widget off screen even though deletion waits for the
            // event loop.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_map = nullptr;
    m_empty = nullptr;
    m_strip = nullptr;
    m_cards.clear();
    m_singleText.clear();
}

void ProjectCommandCenter::setView(const View& view) {
    const AppTheme& t = AppTheme::dark();
    m_linkedCount = int(view.projects.size());
    // Safe to cast because the constructor always creates this label as a PaintedText. The count
    // covers every linked project, the current one included.
    static_cast<PaintedText*>(m_countLabel)->setText(linkedCountText());
    m_chip->setState(view.backendSync);

    clearBody();
    auto* body = static_cast<QVBoxLayout*>(m_body->layout());
    const Choice choice = choose(view.projects, view.selected);
    // No current project happens only when there is no selection and no linked project.
    if (!choice.current) {
        m_empty = new EmptyProjectCommand;
        body->addWidget(m_empty, 1, Qt::AlignVCenter);
        // Forgetting the shown project means the next map to appear does not fade in.
        m_shownHash.reset();
        return;
    }

    const QHash<QString, int> latest = latestByProject(view.history);
    // Returns a copy of the project's newest history entry, or nothing if the project has none.
    auto latestOf = [&](const ProjectContext& p) -> std::optional<PromptHistoryEntry> {
        const auto it = latest.constFind(ProjectContext::stablePathHash(p.projectPath()));
        if (it == latest.constEnd())
            return std::nullopt;
        return view.history[*it];
    };

    const QString currentHash = ProjectContext::stablePathHash(choice.current->projectPath());
    m_map = new SelectedProjectMap({*choice.current, latestOf(*choice.current),
                                    view.intelligenceSummary, view.now, m_actions.openEntry});
    body->addWidget(m_map, 1);
    // Fades only when a different project's map was shown before. The first map, and a rebuild for
    // the same project, appear without animation.
    if (m_shownHash && *m_shownHash != currentHash)
        fadeInMap();
    m_shownHash = currentHash;

    // With no other projects, the strip's height shows the current project's path as text instead
    // of cards, so the layout height stays the same.
    if (choice.others.isEmpty()) {
        m_singleText = QStringLiteral("Only linked project · ") + choice.current->projectPath();
        auto* single = new PaintedText(m_singleText, t.ui(11, {.color = t.palette.muted}));
        single->setFixedHeight(kStripHeight);
        m_strip = single;
        body->addWidget(single);
        return;
    }
    auto* scroll = new QuietScrollArea;
    scroll->setFixedHeight(kStripHeight);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* row = new QWidget;
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    for (const ProjectContext& p : choice.others) {
        const QString hash = ProjectContext::stablePathHash(p.projectPath());
        const auto last = latestOf(p);
        // The card's detail is the relative time of the project's newest entry, or its detected
        // stack when it has no history. `view.selectedHash == hash` is true only when a selected
        // hash is present and equal.
        auto* card =
            new ProjectCard(p, last ? relativeTime(last->timestamp, view.now) : p.detectedStack(),
                            view.selectedHash == hash, [this, hash] {
                                if (m_actions.selectProject)
                                    m_actions.selectProject(hash);
                            });
        m_cards << card;
        cards->addWidget(card);
    }
    // A trailing stretch keeps the cards packed to the left when they don't fill the width.
    cards->addStretch(1);
    scroll->setContent(row);
    m_strip = scroll;
    body->addWidget(scroll);
}

// Gives the map a graphics effect that starts fully transparent, so the first frame doesn't flash
// the map at full opacity. Over kMapEntryMs the opacity rises from 0 to 1 while the offset shrinks
// from width × kMapSlide to 0. Once the animation ends, the effect is removed so the map paints
// plainly again.
void ProjectCommandCenter::fadeInMap() {
    // Returns without effect when no map exists, such as after the empty state was built.
    if (!m_map)
        return;
    auto* effect = new TransformEffect(m_map);
    effect->setOpacity(0);
    m_map->setGraphicsEffect(effect);
    SelectedProjectMap* map = m_map;
    AnimatedValue::once(
        map, {kMapEntryMs, QEasingCurve::OutCubic}, 0, 1,
        [map, effect](qreal t) {
            effect->setOpacity(t);
            effect->setOffset({map->width() * kMapSlide * (1 - t), 0});
        },
        [map] { map->setGraphicsEffect(nullptr); });
}

void ProjectCommandCenter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a one-pixel border on whole pixels, so antialiasing does not
    // clip or blur it at the widget's edge.
    AppTheme::dark().card().paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
