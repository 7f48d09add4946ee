/*
 * Keeps one screen on display for the state's current view and rebuilds on every state change. A
 * new view builds a composer, a loading panel or a results panel and cross-fades from the old
 * screen, while an unchanged view only refreshes the current screen's inputs. Three layers sit
 * over the screen: the error banner, the redaction notice and the screen-consent prompt. Each is
 * shown or hidden from the state and placed again after every change. The union of the screen's
 * outline and the visible layers becomes the window's shape, and without compositing that shape is
 * also filled with the background colour.
 */
#include "features/overlay/OverlayRoot.h"

#include "app/AppState.h"
#include "app/ScreenPictureEncoding.h"
#include "controls/AnimatedValue.h"
#include "controls/ErrorBanner.h"
#include "controls/FadingPicture.h"
#include "controls/TransformEffect.h"
#include "core/Async.h"
#include "core/Log.h"
#include "features/overlay/IslandDragHeader.h"
#include "features/overlay/LoadingView.h"
#include "features/overlay/OverlayHeader.h"
#include "features/overlay/OverlayWindow.h"
#include "features/overlay/ProjectScopeButton.h"
#include "features/overlay/PromptInput.h"
#include "features/overlay/PromptSection.h"
#include "features/overlay/RedactionNotice.h"
#include "features/overlay/ResultsView.h"
#include "features/overlay/ScreenConsentPrompt.h"
#include "features/overlay/ServiceStatusDot.h"
#include "platform/Clipboard.h"
#include "platform/FilePicker.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowManager.h"
#include "theme/AppTheme.h"

#include <QCoroFuture>
#include <QEasingCurve>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPolygonF>
#include <QRegion>

namespace {

// These three views are served by the composer screen; buildScreen gives loading its own panel and
// every other view the results panel.
bool isComposerView(OverlayView view) {
    return view == OverlayView::input || view == OverlayView::onboarding ||
           view == OverlayView::home;
}

// Fixed glass-panel sizes handed to OverlayWindow for the loading and results screens.
const QSize kLoadingPanel(600, 400);
const QSize kResultsPanel(720, 660);

// The outline of a screen's card or panel, in the screen's parent's coordinates.
QPainterPath shapeOf(const QWidget* screen) {
    // With no screen the path is empty, which leaves only the layers in visibleShape.
    if (!screen)
        return {};
    QPainterPath shape;
    if (const auto* composer = qobject_cast<const PromptInput*>(screen))
        shape = composer->cardShape();
    else if (const auto* panel = qobject_cast<const OverlayWindow*>(screen))
        shape = panel->panelShape();
    // Screens of another type leave the shape empty; the card and panel outlines are in the
    // screen's own coordinates, so they are moved by its position.
    return shape.translated(screen->pos());
}

// A screen's header (the composer's or the panel's), if it has one.
QWidget* headerOf(QWidget* screen) {
    // The composer's header is found among its children, while the panel hands out its own header.
    if (auto* composer = qobject_cast<PromptInput*>(screen))
        return composer->findChild<IslandDragHeader*>();
    if (auto* panel = qobject_cast<OverlayWindow*>(screen))
        return panel->header();
    return nullptr;
}

} // namespace

OverlayRoot::OverlayRoot(AppState& state, OverlayOperations operations, Platform platform,
                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_ops(std::move(operations))
    , m_platform(platform)
    , m_onClose(std::move(onClose)) {
    // With a translucent background the root draws nothing of its own unless paintEvent fills the
    // shape (only without compositing).
    setAttribute(Qt::WA_TranslucentBackground);
    // Dismissing only tells the state; the banner is hidden by updateLayers once the state no
    // longer reports an error.
    m_banner = new ErrorBanner(
        QString(), [this] { m_state.dismissError(); }, this);
    m_banner->hide();
    m_notice = new RedactionNotice(0, this);
    m_notice->hide();
    // Both consent answers start detached coroutines, since each awaits the state.
    m_consent = new ScreenConsentPrompt(
        [this] { async::startDetached(allowScreenPictures(), "allow screen pictures"); },
        [this] { async::startDetached(declineScreenPictures(), "decline screen pictures"); }, this);
    m_consent->hide();
    // Every state change goes through rebuild; the call below builds the first screen, because
    // m_shownView starts empty and so differs from any view.
    QObject::connect(&m_state, &AppState::changed, this, [this] { rebuild(); });
    // When compositing switches on or off, the shape is applied again and a repaint is asked for,
    // because paintEvent fills the shape only without compositing.
    if (m_platform.windows)
        m_platform.windows->setCompositingChanged([this](bool) {
            updateShape();
            update();
        });
    rebuild();
}

// The callback captures this, so it is cleared before the root is destroyed.
OverlayRoot::~OverlayRoot() {
    if (m_platform.windows)
        m_platform.windows->setCompositingChanged({});
}

PromptInput* OverlayRoot::composer() const {
    // Null when the current screen is a panel or there is none.
    return qobject_cast<PromptInput*>(m_screen.data());
}

LoadingView* OverlayRoot::loadingView() const {
    // The loading and results views live inside an OverlayWindow as its content.
    auto* window = qobject_cast<OverlayWindow*>(m_screen.data());
    return window ? qobject_cast<LoadingView*>(window->content()) : nullptr;
}

ResultsView* OverlayRoot::resultsView() const {
    auto* window = qobject_cast<OverlayWindow*>(m_screen.data());
    return window ? qobject_cast<ResultsView*>(window->content()) : nullptr;
}

ProjectScopeButton* OverlayRoot::scopeButton() const {
    // Searches the whole screen; only the composer is built with a scope button.
    return m_screen ? m_screen->findChild<ProjectScopeButton*>() : nullptr;
}

bool OverlayRoot::isCrossFading() const {
    // The QPointer goes null once the animation object is gone, which also reads as not fading.
    return m_fade && m_fade->isRunning();
}

// A changed view replaces the screen, and the same view only refreshes it; the layers follow in
// both cases.
void OverlayRoot::rebuild() {
    const OverlayView view = m_state.view();
    if (m_shownView != view)
        showScreenFor(view);
    else
        updateScreen();
    updateLayers();
}

void OverlayRoot::showScreenFor(OverlayView view) {
    // Set before building so that, if the state changes while the screen is built, rebuild takes
    // the refresh path instead of building yet another screen.
    m_shownView = view;
    QWidget* previous = m_screen;
    QWidget* next = buildScreen(view);
    // The screen fills the root, and resizeEvent keeps it that way.
    next->setGeometry(rect());
    m_screen = next;
    // The notice is placed relative to the composer's card, so each card change places the layers
    // again.
    if (auto* composer = qobject_cast<PromptInput*>(next))
        connect(composer, &PromptInput::cardChanged, this, &OverlayRoot::placeLayers);
    next->show();
    // Lowered so the layers, and a leaving picture raised later, stay on top of it.
    next->lower();
    // On the first build there is no previous screen, and the new one simply appears.
    if (previous)
        crossFade(previous, next);
    updateShape();
}

QWidget* OverlayRoot::buildScreen(OverlayView view) {
    if (isComposerView(view)) {
        // The composer and its scope button start with empty inputs; updateScreen fills them right
        // below.
        auto* composer = new PromptInput({}, new ProjectScopeButton({}), m_platform.windows, this);
        // A new composer starts with the Screen switch on (or as a failed request had it, which
        // its inputs then hand over).
        m_state.setComposerScreenSwitch(true);
        m_screen = composer; // updateScreen fills the new screen's inputs
        updateScreen();
        return composer;
    }
    if (view == OverlayView::loading) {
        auto* loading = new LoadingView({});
        // The loading panel's header shows no status dot, only the close button.
        auto* window = new OverlayWindow(kLoadingPanel, loading, std::nullopt, m_onClose,
                                         m_platform.windows, this);
        // m_screen is set before updateScreen here too, so that loadingView finds the view inside
        // the new panel.
        m_screen = window;
        updateScreen();
        return window;
    }
    // Every other view gets the results panel, built from a snapshot of the state's response and
    // reports; with no response, the default response is used.
    ResultsView::Inputs inputs;
    if (m_state.response())
        inputs.response = *m_state.response();
    // Copy and edit go through this root, so the clipboard checks and the optional edit operation
    // stay in one place.
    inputs.onCopy = [this] { copyPrompt(); };
    inputs.onEdit = [this] {
        if (m_ops.editLastPrompt)
            m_ops.editLastPrompt();
    };
    inputs.trace = m_state.trace();
    inputs.auditReport = m_state.auditReport();
    inputs.qualityReport = m_state.qualityReport();
    inputs.verificationStatus = m_state.verificationStatus();
    auto* results = new ResultsView(std::move(inputs), m_platform.clipboard);
    // Unlike the loading panel, results carry the service-health dot in the header from the start.
    return new OverlayWindow(kResultsPanel, results, serviceStatusDot::forHealth(m_state.health()),
                             m_onClose, m_platform.windows, this);
}

void OverlayRoot::updateScreen() {
    // The screen's type decides what is refreshed; each branch returns, so only one applies.
    if (auto* composer = this->composer()) {
        const OverlayView view = m_state.view();
        if (auto* scope = scopeButton()) {
            ProjectScopeButton::Inputs scopeInputs;
            scopeInputs.linkedProjects = m_state.linkedProjects();
            scopeInputs.selectedProject = m_state.selectedProject();
            // These callbacks are made again on each refresh and capture this; each one starts its
            // task detached with a label.
            scopeInputs.onSelect = [this](const QString& key) {
                async::startDetached(m_state.selectProject(key), "select project");
            };
            scopeInputs.onSync = [this] {
                // Without a sync operation, as when the root is given empty operations, the button
                // does nothing.
                if (!m_ops.syncDetectedProjects)
                    return;
                async::startDetached(
                    [](QCoro::Task<int> sync) -> QCoro::Task<> {
                        co_await std::move(sync);
                    }(m_ops.syncDetectedProjects()),
                    "sync projects");
            };
            scopeInputs.onAdd = [this] { async::startDetached(addProject(), "link project"); };
            // The health dot shows in the scope button only on the input view, not on onboarding
            // or home.
            if (view == OverlayView::input)
                scopeInputs.dot = serviceStatusDot::forHealth(m_state.health());
            scope->setInputs(std::move(scopeInputs));
        }
        PromptInput::Inputs inputs;
        inputs.onAnalyze = [this](QString text, AnalysisPreferences preferences) {
            if (m_ops.analyze)
                async::startDetached(m_ops.analyze(std::move(text), std::move(preferences)),
                                     "analysis");
        };
        inputs.onPickFiles = [this] { async::startDetached(pickFiles(), "attach files"); };
        // Zero files when no project is loaded.
        inputs.fileCount = m_state.loadedProject() ? m_state.loadedProject()->fileNames.size() : 0;
        inputs.initialText = m_state.prefillPrompt();
        inputs.initialChoices = m_state.composerChoices();
        if (m_state.intelligence())
            inputs.projectBrief = m_state.intelligence()->summary;
        inputs.onClose = m_onClose;
        inputs.screenUnavailable = m_state.screenCaptureProblem();
        inputs.onScreenSwitch = [this](bool on) { m_state.setComposerScreenSwitch(on); };
        // The composer reports when it has taken the prefill text, and the state then marks the
        // prefill applied.
        inputs.onInitialTextConsumed = [this] { m_state.markPrefillPromptApplied(); };
        composer->setInputs(std::move(inputs));
        return;
    }
    if (auto* loading = loadingView()) {
        // The screen is named only when a picture of it goes with the request.
        const QString title = m_state.screenPictureAttached()
                                  ? QStringLiteral("Reading screen context...")
                                  : QStringLiteral("Reading project context...");
        // The progress text, steps and current step are read fresh on every state change.
        loading->setInputs(
            {title, m_state.progressText(), m_state.progressSteps(), m_state.progressStep()});
        return;
    }
    // On the results panel the health dot follows the state, and the panel is otherwise kept.
    if (auto* window = qobject_cast<OverlayWindow*>(m_screen.data())) {
        window->setDot(serviceStatusDot::forHealth(m_state.health()));
        // A replaced draft rebuilds the result screen from the new inputs.
        auto* results = resultsView();
        // When the shown prompt text differs from the response's improved prompt, the whole
        // results screen is rebuilt and cross-faded, because its inputs were fixed when it was
        // built; equal text leaves the panel as it is.
        if (results && m_state.response() &&
            results->promptSection()->promptText()->toPlainText() !=
                m_state.response()->improvedPrompt()) {
            showScreenFor(OverlayView::results);
        }
    }
}

// Each layer is shown and raised only while its condition holds; raising keeps it above a screen
// that was just lowered.
void OverlayRoot::updateLayers() {
    const auto& error = m_state.error();
    if (error) {
        m_banner->setMessage(*error);
        m_banner->show();
        m_banner->raise();
    } else {
        m_banner->hide();
    }
    const int redacted = m_state.redactedCount();
    // The notice appears only on the input view and only with at least one redaction.
    if (m_state.view() == OverlayView::input && redacted > 0) {
        m_notice->setCount(redacted);
        m_notice->show();
        m_notice->raise();
    } else {
        m_notice->hide();
    }
    // Consent is asked on any composer view whenever the state says so.
    if (isComposerView(m_state.view()) && m_state.shouldAskScreenPictureConsent()) {
        m_consent->show();
        m_consent->raise();
    } else {
        m_consent->hide();
    }
    // Placing runs even when every layer is hidden, because it also sets the card's reserved top
    // and the window shape.
    placeLayers();
}

// The banner is centred, its bottom 32 px above the window's, and its width is capped at
// ErrorBanner::kMaxWidth. With a 600x300 window, a 400x40 banner and a cap above 400, it is placed
// at x 100, y 300 - 32 - 40 = 228.
QRect OverlayRoot::bannerGeometry(QSize window, QSize banner) {
    const int w = qMin(banner.width(), ErrorBanner::kMaxWidth);
    return QRect((window.width() - w) / 2, window.height() - kBannerBottom - banner.height(), w,
                 banner.height());
}

QRect OverlayRoot::noticeGeometry(QSize window, QSize notice, QRect card) {
    // The notice keeps at least 16 px on each side, and its top sits 10 px above the card but
    // never closer than 10 px to the top. A card at 120 with a 30 px notice gives a top of 80; a
    // card at 30 gives max(10, -10) = 10.
    const int w = qMin(notice.width(), window.width() - 32);
    const int top = qMax(kNoticeGap, card.top() - kNoticeGap - notice.height());
    return QRect((window.width() - w) / 2, top, w, notice.height());
}

int OverlayRoot::cardTopBelowNotice(QSize notice) {
    // With a 30 px notice this is 10 + 30 + 10 = 50, so the card starts below the notice with the
    // same gap above and below it.
    return kNoticeGap + notice.height() + kNoticeGap;
}

QRect OverlayRoot::consentGeometry(QSize window, QSize prompt) {
    // The prompt is centred with at least 16 px on each side, its bottom 12 px above the window's
    // bottom.
    const int w = qMin(prompt.width(), window.width() - 32);
    return QRect((window.width() - w) / 2, window.height() - prompt.height() - 12, w,
                 prompt.height());
}

void OverlayRoot::placeLayers() {
    // Sizes come from the layers' size hints, read again on every call.
    m_banner->setGeometry(bannerGeometry(size(), m_banner->sizeHint()));
    m_consent->setGeometry(consentGeometry(size(), m_consent->sizeHint()));
    // The card makes room for the notice rather than have it over the project brief.
    const QSize notice = m_notice->sizeHint();
    if (PromptInput* card = composer()) {
        // isVisibleTo(this) reads whether updateLayers meant the notice to show, even before the
        // root itself is shown; a hidden notice gives the card back its full height.
        card->setReservedTop(m_notice->isVisibleTo(this) ? cardTopBelowNotice(notice) : 0);
        // The card's rectangle is moved by the composer's position into this widget's coordinates.
        m_notice->setGeometry(
            noticeGeometry(size(), notice, card->card()->geometry().translated(card->pos())));
    }
    // The layers have moved, so the window shape is made again.
    updateShape();
}

QPainterPath OverlayRoot::visibleShape() const {
    // During a cross-fade the leaving screen's outline is added, so the fading picture is not cut
    // off.
    QPainterPath shape = shapeOf(m_screen);
    if (m_leaving)
        shape.addPath(m_leavingShape);
    // The layers are pills (their ends round) or cards with small corners.
    for (const QWidget* layer :
         {static_cast<const QWidget*>(m_banner), static_cast<const QWidget*>(m_notice),
          static_cast<const QWidget*>(m_consent)})
        if (layer->isVisibleTo(this)) {
            // The notice is rounded by half its height, so a 30 px notice gets a 15 px radius; the
            // banner and the consent prompt are added with a radius of 0.
            const qreal round = layer == m_notice ? layer->height() / 2.0 : 0;
            shape.addRoundedRect(QRectF(layer->geometry()), round, round);
        }
    // simplified merges the overlapping parts into one outline before it becomes a region.
    return shape.simplified();
}

void OverlayRoot::updateShape() {
    // Without a window manager, as in the warm-up render, there is no window shape to set.
    if (!m_platform.windows)
        return;
    QRegion region;
    // The path is split into fill polygons, and these are joined into one region with winding
    // fill.
    for (const QPolygonF& polygon : visibleShape().toFillPolygons())
        region += QRegion(polygon.toPolygon(), Qt::WindingFill);
    // The region is moved from this widget's coordinates into the top-level window's, where the
    // shape applies.
    m_platform.windows->setShape(region.translated(mapTo(window(), QPoint())));
}

void OverlayRoot::paintEvent(QPaintEvent*) {
    // Cut to its shape, the window has no transparency to blend the card's rounded edges
    // with: they are drawn over the background colour instead of over black.
    if (!m_platform.windows || m_platform.windows->isComposited())
        return;
    // The root paints only without compositing, filling the same shape the window is cut to.
    QPainter p(this);
    p.fillPath(visibleShape(), AppTheme::dark().palette.background);
}

void OverlayRoot::resizeEvent(QResizeEvent*) {
    // The screen and any leaving picture both follow the root's size.
    if (m_screen)
        m_screen->setGeometry(rect());
    if (m_leaving)
        m_leaving->setGeometry(rect());
    placeLayers();
}

void OverlayRoot::crossFade(QWidget* from, QWidget* to) {
    // A fade that is still running is cut short: its picture is deleted at once and its animation
    // stopped.
    if (m_leaving)
        delete m_leaving;
    if (m_fade)
        m_fade->stop();
    // Without motion, or while the root is hidden, the old screen is just deleted; the new one is
    // already shown.
    if (!AnimatedValue::moves() || !isVisible()) {
        delete from;
        return;
    }
    // The leaving screen as a still picture fading out on top, without its header: the new
    // screen brings its own, and two headers must never show at once.
    if (QWidget* header = headerOf(from)) {
        // Keeping its size while hidden stops the layout from shifting the rest of the old screen
        // before it is grabbed.
        QSizePolicy keepsItsPlace = header->sizePolicy();
        keepsItsPlace.setRetainSizeWhenHidden(true);
        header->setSizePolicy(keepsItsPlace);
        header->hide();
    }
    // The outline and the picture are taken before the old screen is deleted; the picture keeps
    // the old screen's place and goes on top.
    m_leavingShape = shapeOf(from);
    auto* leaving = new FadingPicture(from->grab(), this);
    leaving->setGeometry(from->geometry());
    delete from;
    leaving->show();
    leaving->raise();
    m_leaving = leaving;
    TransformEffect* in = nullptr;
    // Screens that run their own entry, as OverlayWindow marks itself, get no extra effect; any
    // other screen starts transparent at 98% scale.
    if (!TransformEffect::entersOnItsOwn(to)) {
        in = new TransformEffect(to);
        in->setOpacity(0);
        in->setScale(0.98);
        to->setGraphicsEffect(in);
    }
    // QPointers let the animation outlive either widget, because each step checks that they still
    // exist.
    QPointer<QWidget> incoming(to);
    QPointer<FadingPicture> out(leaving);
    // Over 340 ms on an out-cubic curve, t runs from 0 to 1. The picture's opacity is 1 - t, while
    // the new screen fades in and grows from 0.98 to 1. At t = 0.5 both are half opaque, and the
    // new screen is at 0.99 scale.
    m_fade = AnimatedValue::once(
        this, {kCrossFadeMs, QEasingCurve::OutCubic}, 0, 1,
        [out, in = QPointer<TransformEffect>(in), incoming](qreal t) {
            if (out)
                out->setOpacity(1 - t);
            if (incoming && in) {
                in->setOpacity(t);
                in->setScale(0.98 + 0.02 * t);
            }
        },
        [this, in = QPointer<TransformEffect>(in), incoming] {
            if (m_leaving)
                m_leaving->deleteLater();
            m_leavingShape.clear();
            if (incoming && in)
                incoming->setGraphicsEffect(nullptr);
            updateShape();
        });
}

QCoro::Task<> OverlayRoot::allowScreenPictures() {
    // The guard is taken before the first await, because the state call may finish after this root
    // is gone.
    QPointer<OverlayRoot> self(this);
    co_await m_state.setScreenPictureConsent(ScreenPictureConsent::allowed);
    // Consent is stored in every case; a picture is taken only with a capture source, a window
    // manager and the state saying pictures are possible.
    if (!self || !m_capture || !m_platform.windows || !m_state.screenPicturesPossible())
        co_return;
    // Kept in locals so the steps below do not reach through this, which may be destroyed during
    // the sleep.
    WindowManager* windows = m_platform.windows;
    ScreenCapture* capture = m_capture;
    // The overlay is hidden for kUnmapSettle (150 ms) so it is not in the picture, then shown and
    // focused again.
    windows->hide();
    co_await async::sleep(kUnmapSettle);
    Result<QImage> grab = capture->grabScreenUnderPointer();
    windows->show();
    windows->focus();
    // returnKeyboard uses this, so it runs only if the root still exists.
    if (self)
        returnKeyboard();
    if (!grab) {
        qCWarning(lcOverlay).noquote().nospace() << "no screen picture: " << grab.error();
        co_return;
    }
    // Named first: this compiler mishandles a temporary in a co_await.
    QFuture<Result<ScreenPicture>> encoding = screenPictureEncoding::encode(*grab);
    // Encoding runs as a future; its result reaches the state only if the root still exists and
    // the encoding succeeded.
    Result<ScreenPicture> picture = co_await encoding;
    if (!self)
        co_return;
    if (!picture) {
        qCWarning(lcOverlay).noquote().nospace() << "no screen picture: " << picture.error();
        co_return;
    }
    qCDebug(lcOverlay).noquote().nospace() << "screen picture taken (" << picture->size.width()
                                           << "x" << picture->size.height() << ")";
    m_state.setScreenPicture(std::move(*picture));
}

QCoro::Task<> OverlayRoot::declineScreenPictures() {
    co_await m_state.setScreenPictureConsent(ScreenPictureConsent::declined);
}

void OverlayRoot::returnKeyboard() {
    // A dialog is a window of its own: the overlay takes the keys back when it is gone.
    if (m_platform.windows)
        m_platform.windows->focus();
    if (auto* composer = this->composer())
        composer->focusField();
}

void OverlayRoot::copyPrompt() {
    const auto& response = m_state.response();
    // Nothing is copied when there is no response, when its improved prompt is blank after
    // trimming, or when there is no clipboard; a refused copy is only logged.
    if (!response || response->improvedPrompt().trimmed().isEmpty() || !m_platform.clipboard)
        return;
    if (!m_platform.clipboard->setText(response->improvedPrompt()))
        qCWarning(lcOverlay).noquote().nospace() << "clipboard refused the prompt";
}

QCoro::Task<> OverlayRoot::pickFiles() {
    if (!m_platform.picker)
        co_return;
    // The guard is taken before awaiting the picker, which may return after the root is gone.
    QPointer<OverlayRoot> self(this);
    const auto picked = co_await m_platform.picker->pickFiles();
    if (!self)
        co_return;
    // The keyboard is taken back even when the pick is cancelled or empty.
    returnKeyboard();
    if (!picked || picked->isEmpty())
        co_return;
    FileTexts files;
    for (const PickedFile& file : *picked) {
        // Files whose bytes could not be read are skipped.
        if (!file.bytes)
            continue;
        // Malformed UTF-8 is replaced rather than refused: a stray byte must not drop a file.
        const QString text = QString::fromUtf8(*file.bytes);
        // A name picked twice keeps one entry with the later file's text: picking a.txt and then
        // a.txt again leaves a single a.txt.
        auto same = std::find_if(files.begin(), files.end(),
                                 [&](const auto& entry) { return entry.first == file.name; });
        if (same != files.end())
            same->second = text;
        else
            files.append({file.name, text});
    }
    // If every file was skipped, the state's files are left as they were.
    if (files.isEmpty()) {
        qCWarning(lcOverlay).noquote().nospace() << "none of the picked files could be read";
        co_return;
    }
    // The path handed over with the texts is the first picked file's path.
    m_state.setFiles(std::move(files), picked->first().path);
}

QCoro::Task<> OverlayRoot::addProject() {
    if (!m_platform.picker)
        co_return;
    QPointer<OverlayRoot> self(this);
    const auto folder = co_await m_platform.picker->pickFolder();
    if (!self)
        co_return;
    returnKeyboard();
    // Cancelling the folder picker leaves the projects as they are; the keyboard was returned
    // either way.
    if (!folder)
        co_return;
    // Awaited, so this task ends only when the state has linked the folder.
    co_await m_state.linkProject(*folder);
}
