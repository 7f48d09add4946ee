/*
 * Implements a round 32-pixel button that shows the current project. Clicking it opens a popup
 * menu of linked projects plus sync and add actions, and the picked value goes to the caller's
 * callbacks. All its state sits in Inputs, which setInputs replaces whole before refreshing the
 * tooltip and repainting. Menu values are path hashes for projects and the two reserved keys for
 * the actions, and choose tells them apart. An optional status dot is painted in the top-right
 * corner and answers tooltips over its own area.
 */
#include "features/overlay/ProjectScopeButton.h"

#include "features/overlay/ProjectMenuRow.h"
#include "theme/AppTheme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kDot = 6;

QRectF dotRect(const QRect& face) {
    // Top-right corner: 6 pixels square, one pixel in from the right edge and two down from the
    // top.
    return QRectF(face.right() - kDot - 1, 2, kDot, kDot);
}

} // namespace

ProjectScopeButton::ProjectScopeButton(Inputs inputs, QWidget* parent)
    : ClickableControl(parent) {
    setFixedSize(32, 32);
    setInputs(std::move(inputs));
}

void ProjectScopeButton::setInputs(Inputs inputs) {
    m_inputs = std::move(inputs);
    refreshTooltip();
    update();
}

std::optional<ProjectContext> ProjectScopeButton::shownProject() const {
    // An explicit selection wins, even if it is not among the linked projects.
    if (m_inputs.selectedProject)
        return m_inputs.selectedProject;
    if (!m_inputs.linkedProjects.isEmpty())
        return m_inputs.linkedProjects.first();
    return std::nullopt;
}

void ProjectScopeButton::refreshTooltip() {
    const auto shown = shownProject();
    setToolTip(shown ? QStringLiteral("Project folder: ") + shown->displayName()
                     : QStringLiteral("Choose project folder"));
}

QList<PopupMenuItem> ProjectScopeButton::menuItems() const {
    QList<PopupMenuItem> items;
    // With no projects, a disabled info row explains the empty list; the sync and add rows still
    // follow it.
    if (m_inputs.linkedProjects.isEmpty()) {
        PopupMenuItem none;
        none.title = QStringLiteral("No projects linked");
        none.hint = QStringLiteral("Sync Codex / Claude or choose a folder");
        none.icon = OverlayIcon::info;
        none.enabled = false;
        items << none;
    }
    const auto shown = shownProject();
    const QString shownHash = shown ? shown->pathHash() : QString();
    for (const ProjectContext& project : m_inputs.linkedProjects)
        items << projectMenuRow::forProject(project, shown && project.pathHash() == shownHash);
    items << PopupMenuItem::separator();
    items << PopupMenuItem{kSyncValue, QStringLiteral("Sync Codex / Claude"),
                           QStringLiteral("Refresh projects from local tool history"),
                           OverlayIcon::sync};
    items << PopupMenuItem{kAddValue, QStringLiteral("Choose folder..."),
                           QStringLiteral("Link a project manually"), OverlayIcon::folderPlus};
    return items;
}

PopupMenu* ProjectScopeButton::openMenu() {
    // Any menu still open is closed first; the QPointer turns null once a menu is destroyed, so a
    // stale one is never touched.
    if (m_menu)
        m_menu->close();
    m_menu = new PopupMenu(
        menuItems(), 260, 320, [this](const QString& value) { choose(value); }, this);
    m_menu->popup(this);
    return m_menu;
}

void ProjectScopeButton::activate() {
    openMenu();
}

void ProjectScopeButton::choose(const QString& value) {
    if (value == kAddValue) {
        if (m_inputs.onAdd)
            m_inputs.onAdd();
    } else if (value == kSyncValue) {
        if (m_inputs.onSync)
            m_inputs.onSync();
    } else if (m_inputs.onSelect) {
        m_inputs.onSelect(value);
    }
}

bool ProjectScopeButton::event(QEvent* event) {
    // The status dot carries its own tooltip over its corner of the face.
    if (event->type() == QEvent::ToolTip && m_inputs.dot) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The hit area is the dot grown by 3 pixels on every side, so the small dot is easier to
        // hover.
        if (dotRect(rect()).adjusted(-3, -3, 3, 3).contains(help->pos())) {
            // An empty dot tooltip falls back to the shared default text.
            const QString tip = m_inputs.dot->tooltip.isEmpty()
                                    ? serviceStatusDot::fallbackTooltip()
                                    : m_inputs.dot->tooltip;
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
    }
    // Everywhere else, including tooltips away from the dot, the base class handles the event and
    // shows the button's own tooltip.
    return ClickableControl::event(event);
}

void ProjectScopeButton::paintEvent(QPaintEvent*) {
    const Palette& c = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hasProject = shownProject().has_value();
    const qreal hover = hoverAmount();
    // Hover deepens the fill: with a project, the accent opacity goes from 0.14 to 0.20 at full
    // hover; without one, the text opacity goes from 0.05 to 0.10.
    QColor fill = hasProject ? Palette::withOpacity(c.accent, 0.14 + 0.06 * hover)
                             : Palette::withOpacity(c.primaryText, 0.05 + 0.05 * hover);
    QColor border = hasProject ? Palette::withOpacity(c.accent, 0.35) : c.hairline;
    const QRectF face = QRectF(rect());
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // Inset by half a pixel so the 1-pixel stroke stays inside the widget.
    p.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
    overlayIcon::paint(p, face.adjusted(8, 8, -8, -8), OverlayIcon::folder,
                       hasProject ? c.accent : c.secondaryText);
    if (m_inputs.dot) {
        const QRectF dot = dotRect(rect());
        // The background-coloured ring separates the dot from the face under it.
        p.setPen(QPen(c.background, 1.5));
        p.setBrush(m_inputs.dot->color);
        p.drawEllipse(dot);
    }
}
