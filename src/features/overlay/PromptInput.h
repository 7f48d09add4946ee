#pragma once

#include "models/AnalysisPreferences.h"
#include "understanding/IntentClarity.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>

class AdvancedControls;
class AdvancedToggle;
class AnimatedValue;
class ComposerField;
class FileCountChip;
class IconButton;
class IslandDragHeader;
class PaintedText;
class ProjectBriefBar;
class SendButton;
class WindowManager;

// The overlay's composer: the rough request, attached files, the project, the per-request
// choices and the send button, on one floating card.
class PromptInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCardWidth = 700;
    static constexpr int kSlideMs = 300;

    // What the overlay root hands over at every build.
    struct Inputs {
        std::function<void(QString text, AnalysisPreferences preferences)> onAnalyze;
        std::function<void()> onPickFiles;
        int fileCount = 0;
        std::optional<QString> initialText;
        // The choices to start from instead of the usual ones (a failed request's), taken over
        // like the initial text.
        std::optional<AnalysisPreferences> initialChoices;
        std::optional<QString> projectBrief;
        std::function<void()> onClose;
        std::function<void()> onInitialTextConsumed;
        // Why no picture of the screen can be taken here; the Screen switch's tooltip says it.
        std::optional<QString> screenUnavailable;
        // Each change of the Screen switch (the main window grabs only while it is on).
        std::function<void(bool on)> onScreenSwitch;
    };

    // scopeControl is placed in the control row; windows (may be null) lets the card move the
    // window.
    PromptInput(Inputs inputs, QWidget* scopeControl, WindowManager* windows,
                QWidget* parent = nullptr);
    ~PromptInput() override;

    // A rebuild with new inputs; the text and the controls stay.
    void setInputs(Inputs inputs);
    void send();
    // Gives the keyboard back to the text field, in an active window (after a menu, a popup or
    // a dialog of the composer closed).
    void focusField();

    QString text() const;
    IntentClarity clarity() const { return m_clarity; }
    const std::optional<QString>& inlineError() const { return m_inlineError; }
    QString hintLine() const;
    bool advancedOpen() const { return m_advancedOpen; }
    void setAdvancedOpen(bool open);
    const AnalysisPreferences& preferences() const { return m_preferences; }
    int activeAdvancedCount() const;
    static int activeAdvancedCount(const AnalysisPreferences& preferences);

    ComposerField* field() const { return m_field; }
    IconButton* attachButton() const { return m_attach; }
    FileCountChip* fileCountChip() const { return m_chip; }
    AdvancedToggle* advancedToggle() const { return m_toggle; }
    AdvancedControls* advancedControls() const { return m_advanced; }
    SendButton* sendButton() const { return m_send; }
    ProjectBriefBar* briefBar() const { return m_brief; }
    QWidget* card() const { return m_card; }
    // The card's outline, in this widget's coordinates: what the window shows of the composer.
    QPainterPath cardShape() const;
    // Keeps the card below this line (a notice sits above it); otherwise it is centred.
    void setReservedTop(int top);

Q_SIGNALS:
    // The card moved or changed its size (it grows with the text and the advanced panel).
    void cardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A popup window opened from a control of this composer.
    bool ownsPopup(const QObject* watched) const;
    void textChanged();
    void refresh();
    void takeOverInitialText(const QString& text);
    void setPreferences(const AnalysisPreferences& preferences);
    void layoutCard();

    Inputs m_inputs;
    IntentClarity m_clarity;
    std::optional<QString> m_inlineError;
    bool m_advancedOpen = false;
    AnalysisPreferences m_preferences;

    QWidget* m_card;
    IslandDragHeader* m_header;
    ComposerField* m_field;
    PaintedText* m_hint;
    ProjectBriefBar* m_brief;
    IconButton* m_attach;
    FileCountChip* m_chip;
    AdvancedToggle* m_toggle;
    SendButton* m_send;
    QWidget* m_advancedClip;
    AdvancedControls* m_advanced;
    AnimatedValue* m_slide;
    int m_reservedTop = 0;
};
