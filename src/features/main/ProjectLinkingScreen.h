#pragma once

#include "models/DetectedProject.h"
#include "platform/FileSystem.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AnimatedValue;
class FilePicker;
class GhostButton;
class GradientButton;
class PaintedText;
class ProjectContextService;
class ProjectLinkRow;
class QScrollArea;
class QVBoxLayout;
class RingMark;
class TextLinkButton;
class ErrorBanner;

// The main window's stage between sign-in and onboarding: finds the projects already on this
// machine, lets the user tick the ones to link or add a folder by hand, links them and hands on
// to the main flow. Linking nothing ("Skip") is allowed.
class ProjectLinkingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScanLimit{6000};

    struct Inputs {
        ProjectContextService& projects;
        // Discovery of the projects on this machine.
        std::function<QCoro::Task<QList<DetectedProject>>()> discover;
        FilePicker& folderChooser;
        // For the stack label of a folder picked by hand.
        std::shared_ptr<const FileSystem> fileSystem;
        // The main flow's completion; the screen is replaced once it returns.
        std::function<QCoro::Task<>()> onComplete;
        std::chrono::milliseconds scanLimit = kScanLimit;
    };

    static const QString kTitle;
    static const QString kSubtitle;
    static const QString kScanning;
    static const QString kEmptyTitle;
    static const QString kEmptyHint;
    static const QString kScanTooSlow;
    static const QString kScanFailed;
    static const QString kSaveError;
    static const QString kBrowse;

    explicit ProjectLinkingScreen(Inputs inputs, QWidget* parent = nullptr);
    ~ProjectLinkingScreen() override;

    bool scanning() const { return m_scanning; }
    bool saving() const { return m_saving; }
    const QList<DetectedProject>& projects() const { return m_projects; }
    const QSet<QString>& selected() const { return m_selected; }
    const std::optional<QString>& scanMessage() const { return m_scanMessage; }
    const std::optional<QString>& saveError() const { return m_saveError; }
    bool allChecked() const;

    // The texts on screen for the current state.
    QString counterText() const;
    QString toggleLabel() const;
    QString primaryLabel() const;

    // The user's actions.
    void toggleAll();
    void toggle(const QString& path);
    QCoro::Task<> browse();
    QCoro::Task<> linkAndContinue();

    // The rows as shown, in order.
    QList<ProjectLinkRow*> rows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> scan();
    void addBrowsedFolder(const QString& folder);
    QWidget* buildEmptyCard();
    void rebuildRows();
    void refresh();

    Inputs m_inputs;
    bool m_scanStarted = false;
    bool m_scanning = true;
    bool m_saving = false;
    QList<DetectedProject> m_projects;
    QSet<QString> m_selected;
    std::optional<QString> m_scanMessage;
    std::optional<QString> m_saveError;

    QWidget* m_counterRow;
    PaintedText* m_counter;
    TextLinkButton* m_toggle;
    QWidget* m_scanningRow;
    RingMark* m_spinner;
    AnimatedValue* m_spin;
    QWidget* m_emptyCard;
    PaintedText* m_emptyMessage;
    QScrollArea* m_list;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_filler;
    QList<ProjectLinkRow*> m_rows;
    ErrorBanner* m_error;
    GhostButton* m_browse;
    GradientButton* m_primary;
};
