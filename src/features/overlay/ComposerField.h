#pragma once

#include <QTextEdit>

// The composer's text field: plain text on the card, one to three lines tall, growing with
// the text and scrolling beyond. Return sends; Shift+Return breaks the line.
class ComposerField : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    explicit ComposerField(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the text and puts the caret at its end.
    void replaceText(const QString& text);
    int lineHeight() const;
    // Return or Enter without Shift (with Shift the line breaks).
    static bool isSendKey(const QKeyEvent* event);

Q_SIGNALS:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};
