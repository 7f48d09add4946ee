#pragma once

#include "app/Navigation.h"
#include "features/overlay/OverlayOperations.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AnimatedValue;
class AppState;
class Clipboard;
class ErrorBanner;
class FilePicker;
class LoadingView;
class OverlayWindow;
class ProjectScopeButton;
class PromptInput;
class RedactionNotice;
class ScreenCapture;
class ScreenConsentPrompt;
class ResultsView;
class TransformEffect;
class WindowManager;

// The overlay's root screen: the screen for the state's view, with the error banner and the
// redaction notice over it. It rebuilds on every change of the state.
class OverlayRoot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCrossFadeMs = 340;
    static constexpr int kBannerBottom = 32;
    // The notice sits this far above the composer's card, and at least this far from the top.
    static constexpr int kNoticeGap = 10;

    struct Platform {
        WindowManager* windows = nullptr;
        Clipboard* clipboard = nullptr;
        FilePicker* picker = nullptr;
    };

    OverlayRoot(AppState& state, OverlayOperations operations, Platform platform,
                std::function<void()> onClose, QWidget* parent = nullptr);
    ~OverlayRoot() override;

    // The current screen and the layers over it (null when absent).
    QWidget* screen() const { return m_screen; }
    PromptInput* composer() const;
    LoadingView* loadingView() const;
    ResultsView* resultsView() const;
    ProjectScopeButton* scopeButton() const;
    ErrorBanner* errorBanner() const { return m_banner; }
    ScreenConsentPrompt* consentPrompt() const { return m_consent; }
    RedactionNotice* redactionNotice() const { return m_notice; }
    bool isCrossFading() const;
    // What the window shows, in this widget's coordinates: the card or panel on screen (and
    // the one leaving during a cross-fade) and the layers over them.
    QPainterPath visibleShape() const;

    // Where the banner and the notice go in a window of the given size; the notice goes above
    // the composer's card.
    static QRect bannerGeometry(QSize window, QSize banner);
    static QRect noticeGeometry(QSize window, QSize notice, QRect card);
    // Where the card may start so that the notice above it keeps its room.
    static int cardTopBelowNotice(QSize notice);
    static QRect consentGeometry(QSize window, QSize prompt);
    // How long the overlay stays unmapped before the picture after "Allow": what lay under it
    // is drawn again by then.
    static constexpr std::chrono::milliseconds kUnmapSettle{150};

    // Pictures of the screen after the user allows them (none: the overlay never takes one
    // itself).
    void setScreenCapture(ScreenCapture* capture) { m_capture = capture; }

    // The actions handed to the screens.
    void copyPrompt();
    // "Allow": stored, and since nothing was taken before, this request's picture is taken
    // now, with the overlay briefly out of the way.
    QCoro::Task<> allowScreenPictures();
    QCoro::Task<> declineScreenPictures();
    QCoro::Task<> pickFiles();
    QCoro::Task<> addProject();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateShape();
    void rebuild();
    void showScreenFor(OverlayView view);
    void updateScreen();
    void updateLayers();
    void placeLayers();
    QWidget* buildScreen(OverlayView view);
    void crossFade(QWidget* from, QWidget* to);
    // The overlay's window and the composer's field get the keyboard again.
    void returnKeyboard();

    AppState& m_state;
    OverlayOperations m_ops;
    Platform m_platform;
    std::function<void()> m_onClose;
    std::optional<OverlayView> m_shownView;
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_leaving;
    QPainterPath m_leavingShape;
    QPointer<AnimatedValue> m_fade;
    ErrorBanner* m_banner = nullptr;
    RedactionNotice* m_notice = nullptr;
    ScreenConsentPrompt* m_consent = nullptr;
    ScreenCapture* m_capture = nullptr;
};
