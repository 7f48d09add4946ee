#pragma once

#include "models/PromptHistoryEntry.h"

#include <QWidget>

#include <functional>

class Clipboard;
class IconButton;
class ResultsView;

// One saved analysis shown read-only on a glass panel: its request as the heading, then the
// result view without the copy and edit row (the prompt's own copy icon still copies).
class OpenedEntryModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 520;

    OpenedEntryModal(const PromptHistoryEntry& entry, Clipboard* clipboard,
                     std::function<void()> onClose, QWidget* parent = nullptr);
    ResultsView* results() const { return m_results; }
    IconButton* closeButton() const { return m_close; }
    QString heading() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ResultsView* m_results;
    IconButton* m_close;
    QWidget* m_heading;
};
