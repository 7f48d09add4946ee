#pragma once

#include <QWidget>

class AnimatedValue;
class Clipboard;
class IconButton;
class PaintedText;
class QPlainTextEdit;
class ResultCard;

// The improved prompt, ready to paste: a header with the verification chip and a copy icon,
// then the prompt in selectable monospaced text.
class PromptSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCopiedMs = 1500;
    static constexpr int kFadeMs = 160;

    PromptSection(QString prompt, bool verified, Clipboard* clipboard, QWidget* parent = nullptr);

    // The prompt card's height limit: a share of the room the results screen has, bounded.
    void setAvailableHeight(int height);
    static int maxCardHeightFor(int available);
    void copy();
    bool isShowingCopied() const { return m_copied; }
    bool hasVerifiedChip() const { return m_verified; }
    QPlainTextEdit* promptText() const { return m_text; }
    IconButton* copyButton() const { return m_copy; }

private:
    void setCopied(bool copied);
    void fitCard();

    QString m_prompt;
    bool m_verified;
    Clipboard* m_clipboard;
    bool m_copied = false;
    IconButton* m_copy;
    PaintedText* m_copiedLabel;
    QPlainTextEdit* m_text;
    ResultCard* m_textCard;
    AnimatedValue* m_fade;
    int m_availableHeight = 480;
};
