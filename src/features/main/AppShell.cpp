/*
 * Frames the signed-in window with a sidebar, a top bar, a body host that holds the current
 * section's widget, and up to three full-size layers stacked above them. Any state change, and any
 * open or close of the notifications or a saved entry, runs rebuild. It swaps the body only when
 * the section differs, refreshes the avatar, then has syncLayers create or drop each layer to
 * match its flag. Layers are raised in a fixed order and sized by placeLayers on every sync and
 * resize. Widgets that go away are hidden at once but deleted later, so a click coming from inside
 * them can finish.
 */
#include "features/main/AppShell.h"

#include "app/AppState.h"
#include "controls/AnimatedValue.h"
#include "controls/TransformEffect.h"
#include "core/Async.h"
#include "core/Log.h"
#include "features/main/HistoryScreen.h"
#include "features/main/HomeDashboard.h"
#include "features/main/ModalBarrier.h"
#include "features/main/NotificationsBell.h"
#include "features/main/NotificationsPanel.h"
#include "features/main/OpenedEntryModal.h"
#include "features/main/ProfileAvatar.h"
#include "features/main/QuickTemplatesScreen.h"
#include "features/main/SettingsModalSlot.h"
#include "features/main/Sidebar.h"
#include "features/main/TopBar.h"
#include "services/stores/NotificationsService.h"
#include "services/stores/SettingsService.h"
#include "theme/AppTheme.h"
#include "theme/BoxShadow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The notifications layer: transparent over the whole shell, it closes the panel on any click
// that misses it, and lays the panel's soft shadow.
class NotificationsLayer : public QWidget {
public:
    NotificationsLayer(std::function<void()> onOutside, QWidget* parent)
        : QWidget(parent)
        , m_onOutside(std::move(onOutside)) {}
    // Set by the shell right after it builds the panel; until then paintEvent draws nothing.
    QWidget* panel = nullptr;

protected:
    // Any press that reaches the layer itself missed the panel, because the panel is marked
    // WA_NoMousePropagation. Accepting it keeps the press from travelling on to the shell.
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (m_onOutside)
            m_onOutside();
    }
    void paintEvent(QPaintEvent*) override {
        if (!panel)
            return;
        QPainter p(this);
        // The shadow box starts kPointerHeight below the panel's top edge, so that strip of the
        // panel casts no shadow.
        const QRectF box =
            QRectF(panel->geometry()).adjusted(0, NotificationsPanel::kPointerHeight, 0, 0);
        BoxShadow{Palette::withOpacity(AppTheme::dark().palette.shadow, 0.45), {0, 14}, 36, -4}
            .paint(p, box, 14);
    }

private:
    std::function<void()> m_onOutside;
};

// A null layer is ignored, so callers may pass a layer that was never created.
void dropLayer(QWidget* layer) {
    if (!layer)
        return;
    // Later, not now: the click that closes a layer may come from a control inside it.
    layer->hide();
    layer->deleteLater();
}

} // namespace

AppShell::AppShell(AppState& state, Actions actions, Clipboard* clipboard, const Clock& clock,
                   QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_actions(std::move(actions))
    , m_clipboard(clipboard)
    , m_clock(clock)
    , m_notifications(state.services().notifications) {
    // Strong focus lets the shell receive Escape in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    m_sidebar = new Sidebar({[this](ShellSection s) { m_state.setShellSection(s); },
                             [this] {
                                 if (m_actions.newAnalysis)
                                     m_actions.newAnalysis();
                             },
                             [this] { m_state.openSettings(); }},
                            this);
    m_topBar = new TopBar([this] { toggleNotifications(); },
                          [this] { m_state.openSettings(SettingsTab::profile); }, this);
    m_bodyHost = new QWidget(this);
    // Runs only after the sidebar, top bar and body host exist, because rebuild uses all three.
    rebuild();
    // Every state change rebuilds the shell; the steps inside rebuild skip work that is already
    // current.
    QObject::connect(&m_state, &AppState::changed, this, [this] { rebuild(); });
}

AppShell::~AppShell() = default;

void AppShell::rebuild() {
    const ShellSection section = m_state.shellSection();
    const int index = int(section);
    // The direction is recomputed on every call, even when the section is unchanged. Going from
    // index 2 to 0 gives -1, and staying at 0 gives +1.
    m_lastDirection = directionFor(index, m_lastSectionIndex);
    m_lastSectionIndex = index;
    m_sidebar->setCurrent(section);
    // The body is rebuilt only when none exists yet or the section differs. Within a section, the
    // existing screen stays and refreshes through its own connections.
    if (!m_body || section != m_bodySection)
        showSection(section, m_lastDirection);

    const SettingsService& settings = m_state.services().settings;
    // The avatar colour is stored as an integer and read as an ARGB value.
    m_topBar->avatar()->setAvatar(QColor::fromRgba(QRgb(quint32(settings.avatarColor()))),
                                  settings.initials());
    syncLayers();
}

QWidget* AppShell::buildBody(ShellSection section) {
    switch (section) {
    case ShellSection::home:
        return new HomeDashboard(
            m_state, [this](const PromptHistoryEntry& e) { openEntry(e); }, m_clock);
    case ShellSection::history: {
        auto* screen = new HistoryScreen(
            m_state.allHistory(), m_state.services().favorites,
            [this](const PromptHistoryEntry& e) { openEntry(e); }, m_clock);
        // The screen is the connection's context, so the connection ends when the screen is
        // deleted on a section switch.
        QObject::connect(&m_state, &AppState::changed, screen,
                         [this, screen] { screen->setEntries(m_state.allHistory()); });
        return screen;
    }
    case ShellSection::templates: {
        TemplateBindingsService* bindings = m_state.services().templateBindings;
        // Without a bindings service, the break falls through to the plain empty widget below.
        if (!bindings)
            break;
        auto* screen = new QuickTemplatesScreen(*bindings, m_actions.bindingsChanged);
        screen->setInactiveBindings(m_state.templateHotkeyProblems());
        QObject::connect(&m_state, &AppState::changed, screen, [this, screen] {
            screen->setInactiveBindings(m_state.templateHotkeyProblems());
        });
        return screen;
    }
    }
    // Also reached for any section value the switch does not list.
    return new QWidget;
}

void AppShell::showSection(ShellSection section, int direction) {
    // A switch still fading ends at once.
    delete m_sectionAnimation;
    delete m_leavingBody;
    // Removing the effect lets the current body show fully before it becomes the leaving one and
    // receives its own fade effect.
    if (m_body)
        m_body->setGraphicsEffect(nullptr);

    QWidget* previous = m_body;
    m_body = buildBody(section);
    m_bodySection = section;
    m_body->setParent(m_bodyHost);
    m_body->setGeometry(m_bodyHost->rect());
    m_body->show();
    // The first build has nothing to fade from.
    if (!previous)
        return;
    // When motion is off or the shell is hidden, the old body goes away at once without any fade.
    if (!AnimatedValue::moves() || !isVisible()) {
        dropLayer(previous);
        return;
    }
    m_leavingBody = previous;
    // The leaving body ignores the mouse, so it can't take clicks while it fades out.
    previous->setAttribute(Qt::WA_TransparentForMouseEvents);
    TransformEffect* outEffect = nullptr;
    // A widget that enters on its own gets no effect here, and this animation leaves it untouched.
    if (!TransformEffect::entersOnItsOwn(previous)) {
        outEffect = new TransformEffect(previous);
        previous->setGraphicsEffect(outEffect);
    }
    TransformEffect* inEffect = nullptr;
    if (!TransformEffect::entersOnItsOwn(m_body)) {
        inEffect = new TransformEffect(m_body);
        inEffect->setOpacity(0);
        m_body->setGraphicsEffect(inEffect);
    }
    QWidget* body = m_body;
    m_sectionAnimation = AnimatedValue::once(
        body, {kSectionFadeMs, QEasingCurve::OutCubic}, 0, 1,
        [=](qreal t) {
            if (inEffect) {
                inEffect->setOpacity(t);
                // The slide shrinks to zero as t grows. With direction +1 and a width of 1000, the
                // offset is 12 px at t=0 and 6 px at t=0.5, so a later section slides in from the
                // right.
                inEffect->setOffset({direction * kSectionSlide * body->width() * (1 - t), 0});
            }
            if (outEffect)
                outEffect->setOpacity(1 - t);
        },
        [this, body] {
            // At the end, the new body drops its effect and the old body is deleted. Because
            // m_leavingBody is a QPointer, the delete does nothing if the old body is already
            // gone.
            body->setGraphicsEffect(nullptr);
            delete m_leavingBody;
        });
}

void AppShell::toggleNotifications() {
    // Only the flag changes here; rebuild's syncLayers then builds or drops the panel.
    m_notificationsOpen = !m_notificationsOpen;
    qCDebug(lcShell).noquote().nospace()
        << "notifications " << (m_notificationsOpen ? "open" : "closed");
    rebuild();
}

void AppShell::openEntry(const PromptHistoryEntry& entry) {
    // Any existing modal is dropped first, because syncLayers only builds a modal when none
    // exists. Without this step, a second entry would keep showing the first one.
    dropLayer(m_entryLayer);
    m_entryLayer = nullptr;
    m_openedEntry = entry;
    qCDebug(lcShell).noquote().nospace()
        << "opened the analysis saved at " << entry.timestamp.toIsoString();
    rebuild();
}

void AppShell::closeEntry() {
    // Clearing the entry makes the following rebuild drop its layer.
    m_openedEntry.reset();
    rebuild();
}

bool AppShell::closeTopmostLayer() {
    // The checks run top layer first, matching the raise order in syncLayers.
    if (m_state.settingsOpen()) {
        m_state.closeSettings();
        return true;
    }
    if (m_openedEntry) {
        closeEntry();
        return true;
    }
    if (m_notificationsOpen) {
        toggleNotifications();
        return true;
    }
    return false;
}

QList<QWidget*> AppShell::layers() const {
    QList<QWidget*> shown;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A dropped layer is hidden before its deferred delete, so it leaves this list at once.
        if (w && !w->isHidden() &&
            (w == m_notificationsLayer || w == m_entryLayer || w == m_settingsLayer))
            shown << w;
    }
    return shown; // children() is in stacking order, bottom first
}

void AppShell::syncLayers() {
    if (m_notificationsOpen && !m_notificationsLayer) {
        auto* layer = new NotificationsLayer([this] { toggleNotifications(); }, this);
        m_panel = new NotificationsPanel(
            {[this](const QString& id) {
                 // Both calls run detached, and each coroutine rebuilds when it completes.
                 async::startDetached(dismissNotification(id), "dismiss notification");
             },
             [this] { async::startDetached(clearNotifications(), "clear notifications"); }},
            layer);
        // Without this flag, a press on the panel would propagate to the layer and close it.
        m_panel->setAttribute(Qt::WA_NoMousePropagation);
        layer->panel = m_panel;
        m_notificationsLayer = layer;
        layer->show();
    } else if (!m_notificationsOpen && m_notificationsLayer) {
        dropLayer(m_notificationsLayer);
        m_notificationsLayer = nullptr;
        m_panel = nullptr;
    }
    // The refresh runs on every sync, so the bell count stays current even while the panel is
    // closed.
    refreshNotifications();

    if (m_openedEntry && !m_entryLayer) {
        // The modal's own close callback and a click on the barrier both end in closeEntry.
        auto* modal = new OpenedEntryModal(*m_openedEntry, m_clipboard, [this] { closeEntry(); });
        m_entryLayer = new ModalBarrier(
            modal, [this] { closeEntry(); }, this);
        m_entryLayer->show();
    } else if (!m_openedEntry && m_entryLayer) {
        dropLayer(m_entryLayer);
        m_entryLayer = nullptr;
    }

    if (m_state.settingsOpen() && !m_settingsLayer) {
        QWidget* content =
            m_actions.settingsContent ? m_actions.settingsContent() : new SettingsModalSlot;
        m_settingsLayer = new ModalBarrier(
            content, [this] { m_state.closeSettings(); }, this);
        m_settingsLayer->show();
    } else if (!m_state.settingsOpen() && m_settingsLayer) {
        dropLayer(m_settingsLayer);
        m_settingsLayer = nullptr;
    }

    // Later layers lie on top: notifications, then the opened entry, then settings.
    for (QWidget* layer : {m_notificationsLayer, static_cast<QWidget*>(m_entryLayer),
                           static_cast<QWidget*>(m_settingsLayer)})
        if (layer)
            layer->raise();
    // New layers need the full shell rect and the panel its position before they appear.
    placeLayers();
}

void AppShell::refreshNotifications() {
    const QList<AppNotification> all =
        m_notifications ? m_notifications->all() : QList<AppNotification>();
    // The count is logged only when it changes; the bell is set on every call.
    if (m_topBar->bell()->count() != all.size())
        qCDebug(lcShell).noquote().nospace() << "notifications: " << all.size();
    m_topBar->bell()->setCount(int(all.size()));
    if (m_panel) {
        m_panel->setNotifications(all);
        // The panel's new content can change its width, and placeLayers recomputes its position
        // from the current width.
        placeLayers();
    }
}

QCoro::Task<> AppShell::dismissNotification(QString id) {
    // The shell may be destroyed while the call is awaited; it rebuilds only if it still exists.
    QPointer<AppShell> self(this);
    if (m_notifications)
        co_await m_notifications->dismiss(id);
    if (self)
        rebuild();
}

QCoro::Task<> AppShell::clearNotifications() {
    QPointer<AppShell> self(this);
    if (m_notifications)
        co_await m_notifications->clearAll();
    if (self)
        rebuild();
}

void AppShell::placeLayers() {
    for (QWidget* layer : {m_notificationsLayer, static_cast<QWidget*>(m_entryLayer),
                           static_cast<QWidget*>(m_settingsLayer)})
        if (layer)
            layer->setGeometry(rect());
    if (m_panel) {
        // The panel's right edge sits kPanelRight from the shell's right edge. For a shell width
        // of 1200 and a panel width of 360, it lands at x=784, y=54.
        m_panel->move(width() - kPanelRight - m_panel->width(), kPanelTop);
        // The layer repaints so its shadow follows the panel.
        m_notificationsLayer->update();
    }
}

void AppShell::resizeEvent(QResizeEvent*) {
    // The sidebar takes the full height on the left, the top bar spans the rest of the top, and
    // the body host fills the area below the top bar.
    m_sidebar->setGeometry(0, 0, Sidebar::kWidth, height());
    m_topBar->setGeometry(Sidebar::kWidth, 0, width() - Sidebar::kWidth, TopBar::kHeight);
    m_bodyHost->setGeometry(Sidebar::kWidth, TopBar::kHeight, width() - Sidebar::kWidth,
                            height() - TopBar::kHeight);
    // Every widget in the host, including a body still fading out, gets the host's full rect.
    for (QObject* child : m_bodyHost->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            w->setGeometry(m_bodyHost->rect());
    placeLayers();
}

void AppShell::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only when a layer actually closed; otherwise the base class handles it.
    if (event->key() == Qt::Key_Escape && closeTopmostLayer()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    AppTheme::dark().shellBackground().paint(p, QRectF(rect()));
}
