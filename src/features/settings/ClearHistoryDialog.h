#pragma once

#include <QWidget>

#include <functional>

class GhostButtonSmall;

// The question before every saved analysis goes: "Are you sure?" with the number that would
// be deleted, "Cancel" and "Clear All". Shown over the whole window; a click beside it is a no.
class ClearHistoryDialog : public QWidget {
    Q_OBJECT
public:
    using Answer = std::function<void(bool yes)>;

    ClearHistoryDialog(int count, Answer onAnswer, QWidget* parent = nullptr);
    // Shows the dialog over `window`, behind a scrim; it goes once answered.
    static ClearHistoryDialog* open(QWidget* window, int count, Answer onAnswer);

    static QString textFor(int count);
    QString text() const { return textFor(m_count); }
    GhostButtonSmall* cancelButton() const { return m_cancel; }
    GhostButtonSmall* clearButton() const { return m_clear; }
    // The scrim that holds the dialog when it was opened over a window.
    QWidget* barrier() const;
    void answer(bool yes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    Answer m_answer;
    GhostButtonSmall* m_cancel;
    GhostButtonSmall* m_clear;
    bool m_answered = false;
};
