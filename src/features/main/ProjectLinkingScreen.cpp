/*
 * Lets the user choose which found projects to link during setup. On first show it runs the
 * injected discover call under a time limit. A spinner row shows meanwhile, then either a list of
 * ProjectLinkRows or an empty card with a message. The user can toggle rows, toggle all, or browse
 * for a folder, which is added as a "Manual" project and selected. The primary button links each
 * selected project through ProjectContextService and then awaits onComplete. Every state change
 * ends in refresh(), which derives all visibility, labels and enabled states from `m_projects`,
 * `m_selected`, `m_scanning`, `m_saving` and the two optional messages.
 */
#include "features/main/ProjectLinkingScreen.h"

#include "controls/AnimatedValue.h"
#include "controls/CardPanel.h"
#include "controls/ErrorBanner.h"
#include "controls/GhostButton.h"
#include "controls/GradientButton.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "controls/RingMark.h"
#include "controls/TextLinkButton.h"
#include "core/Async.h"
#include "features/main/ProjectLinkRow.h"
#include "platform/FilePicker.h"
#include "services/projects/ProjectContextService.h"
#include "services/projects/StackDetector.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

const QString ProjectLinkingScreen::kTitle = QStringLiteral("Link your projects");
const QString ProjectLinkingScreen::kSubtitle =
    QStringLiteral("Vellaro can detect projects you’re already working on. Pick which ones to "
                   "link — you can add more anytime.");
const QString ProjectLinkingScreen::kScanning = QStringLiteral("Scanning for projects...");
const QString ProjectLinkingScreen::kEmptyTitle =
    QStringLiteral("No projects detected automatically");
const QString ProjectLinkingScreen::kEmptyHint =
    QStringLiteral("You can link one manually, or skip and add projects later.");
const QString ProjectLinkingScreen::kScanTooSlow =
    QStringLiteral("Automatic scan took too long. You can link a folder manually or skip for now.");
const QString ProjectLinkingScreen::kScanFailed =
    QStringLiteral("Automatic scan could not read your recent projects. You can link a folder "
                   "manually or skip for now.");
const QString ProjectLinkingScreen::kSaveError =
    QStringLiteral("Could not save setup locally. Try again, or skip linking for now.");
const QString ProjectLinkingScreen::kBrowse = QStringLiteral("Browse for a folder");

namespace {

// The content column is capped at this width. The equal side stretches keep it centred on wider
// windows.
constexpr int kColumnWidth = 720;

// The folder icon at the top of the empty card.
QWidget* emptyIcon(QWidget* parent) {
    return new IconView(OverlayIcon::folderPlus, AppTheme::dark().palette.muted, 28, parent);
}

} // namespace

ProjectLinkingScreen::ProjectLinkingScreen(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("ProjectLinkingScreen"));
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(40, 48, 40, 32);
    auto* column = new QWidget(this);
    column->setMaximumWidth(kColumnWidth);
    outer->addStretch(1);
    // A stretch of 100 against 1 on each side gives the column nearly all the width until it
    // reaches its maximum.
    outer->addWidget(column, 100);
    outer->addStretch(1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new PaintedText(kTitle, theme.display(30, QFont::Bold), 1, column);
    layout->addWidget(title);
    layout->addSpacing(10);
    auto* subtitle = new PaintedText(
        kSubtitle, theme.ui(15, {.color = pal.secondaryText, .height = 1.45}), 0, column);
    layout->addWidget(subtitle);
    layout->addSpacing(24);

    m_counterRow = new QWidget(column);
    auto* counterLayout = new QHBoxLayout(m_counterRow);
    counterLayout->setContentsMargins(0, 0, 0, 0);
    m_counter = new PaintedText(QString(), theme.ui(13, {.color = pal.muted}), 1, m_counterRow);
    // Both the label and the counter text start empty and are filled by the refresh at the end of
    // the constructor.
    m_toggle = new TextLinkButton(
        QString(), [this] { toggleAll(); }, m_counterRow);
    counterLayout->addWidget(m_counter, 1, Qt::AlignVCenter);
    counterLayout->addWidget(m_toggle, 0, Qt::AlignVCenter);
    layout->addWidget(m_counterRow);
    layout->addSpacing(10);

    m_scanningRow = new QWidget(column);
    auto* scanningLayout = new QHBoxLayout(m_scanningRow);
    scanningLayout->setContentsMargins(4, 16, 0, 16);
    scanningLayout->setSpacing(12);
    m_spinner = new RingMark(20, m_scanningRow);
    scanningLayout->addWidget(m_spinner);
    scanningLayout->addWidget(
        new PaintedText(kScanning, theme.ui(14, {.color = pal.secondaryText}), 1, m_scanningRow),
        1);
    layout->addWidget(m_scanningRow);
    m_spin = new AnimatedValue(this, AnimatedValue::Motion{1100, QEasingCurve::Linear, -1});
    // Each animation step becomes the ring's progress, which is how the spinner turns.
    connect(m_spin, &AnimatedValue::changed, m_spinner,
            [this] { m_spinner->setProgress(m_spin->value()); });

    m_emptyCard = buildEmptyCard();
    layout->addWidget(m_emptyCard);

    m_list = new QScrollArea(column);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    auto* rowsHost = new QWidget(m_list);
    rowsHost->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 4, 0);
    m_rowsLayout->setSpacing(8);
    // The trailing stretch keeps the rows at the top. rebuildRows inserts every row before it.
    m_rowsLayout->addStretch(1);
    m_list->setWidget(rowsHost);
    rowsHost->setAutoFillBackground(false); // setWidget turned it on
    layout->addWidget(m_list, 1);
    // Takes the room the list would take while there is none.
    m_filler = new QWidget(column);
    m_filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(m_filler, 1);

    // The banner is hidden by refresh until a save fails and `m_saveError` is set.
    m_error = new ErrorBanner(kSaveError, {}, column);
    layout->addSpacing(12);
    layout->addWidget(m_error, 0, Qt::AlignLeft);
    layout->addSpacing(16);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(0, 0, 0, 0);
    m_browse = new GhostButton(
        kBrowse, [this] { async::startDetached(browse(), "browse for a folder"); }, 48, column);
    m_primary = new GradientButton(
        QString(), [this] { async::startDetached(linkAndContinue(), "link projects"); }, {}, true,
        48, column);
    // Level with the primary button's own box, inside the room it keeps for its glow.
    const QMargins glow = m_primary->contentsMargins();
    auto* browseBox = new QVBoxLayout();
    // Gives the browse button the same top and bottom margins as the primary button's glow, so the
    // two visible buttons line up.
    browseBox->setContentsMargins(0, glow.top(), 0, glow.bottom());
    browseBox->addWidget(m_browse);
    bottom->addLayout(browseBox);
    bottom->addStretch(1);
    bottom->addWidget(m_primary, 0, Qt::AlignVCenter);
    layout->addLayout(bottom);

    // Sets the first visibility and labels from the initial state before the screen is shown.
    refresh();
}

ProjectLinkingScreen::~ProjectLinkingScreen() = default;

// Also sets `m_emptyMessage`, which refresh rewrites. It must therefore run before the first
// refresh, as the constructor does. The card has its own browse button that starts the same flow
// as the bottom one.
QWidget* ProjectLinkingScreen::buildEmptyCard() {
    const AppTheme& theme = AppTheme::dark();
    const Palette& pal = theme.palette;
    auto* card = new CardPanel(this);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(0);
    layout->addWidget(emptyIcon(card), 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    auto* title = new PaintedText(
        kEmptyTitle, theme.ui(16, {.color = pal.primaryText, .weight = QFont::DemiBold}), 1, card);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    m_emptyMessage = new PaintedText(
        kEmptyHint, theme.ui(13, {.color = pal.secondaryText, .height = 1.45}), 0, card);
    layout->addWidget(m_emptyMessage, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    auto* browse = new GhostButton(
        kBrowse, [this] { async::startDetached(this->browse(), "browse for a folder"); }, 44, card);
    layout->addWidget(browse, 0, Qt::AlignHCenter);
    return card;
}

// An empty list never counts as all checked, so the toggle offers "Link all projects" then. The
// check compares only the two counts.
bool ProjectLinkingScreen::allChecked() const {
    return !m_projects.isEmpty() && m_selected.size() == m_projects.size();
}

// Example: 5 projects with 2 selected give "5 detected · 2 selected". With none selected the text
// is just "5 detected".
QString ProjectLinkingScreen::counterText() const {
    QString text = QStringLiteral("%1 detected").arg(m_projects.size());
    if (!m_selected.isEmpty())
        text += QStringLiteral(" · %1 selected").arg(m_selected.size());
    return text;
}

QString ProjectLinkingScreen::toggleLabel() const {
    return allChecked() ? QStringLiteral("Clear all") : QStringLiteral("Link all projects");
}

// "Saving..." wins while a save runs. With nothing selected the button skips, using a longer
// wording when nothing was found. Three selected give "Link 3 & continue".
QString ProjectLinkingScreen::primaryLabel() const {
    if (m_saving)
        return QStringLiteral("Saving...");
    if (m_selected.isEmpty())
        return m_projects.isEmpty() ? QStringLiteral("Skip for now") : QStringLiteral("Skip");
    return QStringLiteral("Link %1 & continue").arg(m_selected.size());
}

void ProjectLinkingScreen::toggleAll() {
    if (allChecked()) {
        m_selected.clear();
    } else {
        // Inserting into a set leaves paths that are already selected unchanged.
        for (const DetectedProject& p : m_projects)
            m_selected.insert(p.path());
    }
    refresh();
}

void ProjectLinkingScreen::toggle(const QString& path) {
    // remove reports whether the path was present, so this single branch flips the path's
    // selection either way.
    if (!m_selected.remove(path))
        m_selected.insert(path);
    refresh();
}

void ProjectLinkingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The scan starts on the first show, not in the constructor, and never runs twice even if the
    // screen is shown again.
    if (!m_scanStarted) {
        m_scanStarted = true;
        async::startDetached(scan(), "project scan");
    }
    // Refreshing on every show restarts the spinner, which hideEvent stopped, when a scan is still
    // running.
    refresh();
}

void ProjectLinkingScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_spin->stop();
}

// Three outcomes: a thrown error gives the failure message, no result within `scanLimit` gives the
// too-slow message, and a result replaces `m_projects`. An empty result shows the empty card with
// its default hint. Scanning ends in every case.
QCoro::Task<> ProjectLinkingScreen::scan() {
    QPointer<ProjectLinkingScreen> self(this);
    std::optional<QList<DetectedProject>> found;
    bool failed = false;
    try {
        found = co_await async::withTimeout(m_inputs.discover(), m_inputs.scanLimit);
    } catch (...) {
        failed = true;
    }
    // If the screen was destroyed during the await, its members must not be touched.
    if (!self)
        co_return;
    if (failed)
        m_scanMessage = kScanFailed;
    else if (!found)
        m_scanMessage = kScanTooSlow;
    else
        m_projects = std::move(*found);
    m_scanning = false;
    rebuildRows();
    refresh();
}

QCoro::Task<> ProjectLinkingScreen::browse() {
    QPointer<ProjectLinkingScreen> self(this);
    // No folder comes back when the picker is cancelled, and then nothing changes.
    std::optional<QString> folder = co_await m_inputs.folderChooser.pickFolder();
    if (self && folder)
        addBrowsedFolder(*folder);
}

// A folder whose stack cannot be detected keeps "Unknown", so its row has no badge. A folder
// already in the list is not added twice, only selected. A new one is put first so it is visible
// at the top.
void ProjectLinkingScreen::addBrowsedFolder(const QString& folder) {
    QString stack = QStringLiteral("Unknown");
    try {
        stack = StackDetector::detectFolder(*m_inputs.fileSystem, folder);
    } catch (...) {
    }
    bool listed = false;
    for (const DetectedProject& p : m_projects)
        listed = listed || p.path() == folder;
    if (!listed) {
        m_projects.prepend(DetectedProject(folder, QStringLiteral("Manual"), stack));
        rebuildRows();
    }
    m_selected.insert(folder);
    refresh();
}

QCoro::Task<> ProjectLinkingScreen::linkAndContinue() {
    // Ignores clicks while a save is running. The primary button is also disabled then by refresh.
    if (m_saving)
        co_return;
    m_saving = true;
    // Clears an earlier failure and shows "Saving..." before the first await.
    m_saveError.reset();
    refresh();
    QPointer<ProjectLinkingScreen> self(this);
    // Copies: the screen may be gone when a step returns.
    const QList<DetectedProject> projects = m_projects;
    const QSet<QString> selected = m_selected;
    ProjectContextService& service = m_inputs.projects;
    // onComplete is copied too, because it is awaited after the screen may be gone.
    const std::function<QCoro::Task<>()> onComplete = m_inputs.onComplete;
    bool failed = false;
    try {
        // Links follow the list order and skip unselected projects. The first thrown error stops
        // the loop, and links made before it are not undone here.
        for (const DetectedProject& p : projects) {
            if (selected.contains(p.path()))
                co_await service.link(p.path(), p.stack(), {}, true);
        }
        if (onComplete)
            co_await onComplete();
    } catch (...) {
        failed = true;
    }
    if (!failed || !self)
        co_return; // saving stays on: the main flow replaces the screen
    // Only a failure on a screen that still exists gets here. Buttons come back and the error
    // banner shows.
    m_saving = false;
    m_saveError = kSaveError;
    refresh();
}

QList<ProjectLinkRow*> ProjectLinkingScreen::rows() const {
    return m_rows;
}

// Old rows are deleted later through the event loop. New rows follow `m_projects` order, and each
// takes its checked state from `m_selected`.
void ProjectLinkingScreen::rebuildRows() {
    for (ProjectLinkRow* row : m_rows)
        row->deleteLater();
    m_rows.clear();
    QWidget* host = m_list->widget();
    for (const DetectedProject& p : m_projects) {
        const QString path = p.path();
        auto* row = new ProjectLinkRow(
            p, m_selected.contains(path), [this, path] { toggle(path); }, host);
        // Inserting at count() - 1 puts each row before the trailing stretch, after the rows
        // already added.
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    }
}

// While scanning, only the spinner row and the filler show. When the scan finds nothing, the empty
// card and filler show. Otherwise the counter row, the list and the bottom browse button show.
// Saving disables the toggle, every row and both bottom buttons.
void ProjectLinkingScreen::refresh() {
    const bool empty = m_projects.isEmpty();
    m_counterRow->setVisible(!m_scanning && !empty);
    m_counter->setText(counterText());
    m_toggle->setLabel(toggleLabel());
    m_toggle->setEnabled(!m_saving);

    m_scanningRow->setVisible(m_scanning);
    // The spinner runs only while scanning and visible. It is restarted from 0 to 1 only if it is
    // not already running.
    if (!m_scanning || !isVisible())
        m_spin->stop();
    else if (!m_spin->isRunning())
        m_spin->run(0, 1);
    // Still, the ring rests as a short arc.
    if (!m_scanning || !AnimatedValue::moves())
        m_spinner->setProgress(0.15);

    m_emptyCard->setVisible(!m_scanning && empty);
    m_emptyMessage->setText(m_scanMessage.value_or(kEmptyHint));
    // Centred in the card, wrapped when longer than a comfortable line.
    const int messageWidth = qMin(m_emptyMessage->sizeHint().width(), 480);
    m_emptyMessage->setFixedSize(messageWidth, m_emptyMessage->heightForWidth(messageWidth));
    m_list->setVisible(!m_scanning && !empty);
    m_filler->setVisible(m_scanning || empty);
    for (ProjectLinkRow* row : m_rows) {
        // Rows are re-synced from `m_selected` here, so toggling never needs a rebuild.
        row->setSelected(m_selected.contains(row->project().path()));
        row->setEnabled(!m_saving);
    }

    m_error->setVisible(m_saveError.has_value());
    m_browse->setVisible(!m_scanning && !empty);
    m_browse->setEnabled(!m_saving);
    m_primary->setLabel(primaryLabel());
    m_primary->setButtonEnabled(!m_saving);
}

void ProjectLinkingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    AppTheme::dark().shellBackground().paint(p, QRectF(rect()));
}
