#pragma once

#include "controls/ClickableControl.h"
#include "models/PromptHistoryEntry.h"

class QualityInline;

// One saved analysis in the recent card: the request and how long ago, the project's short
// key, and the quality line when the entry has a status. A click opens the entry.
class RecentRow : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kBaseHeight = 40;

    explicit RecentRow(QWidget* parent = nullptr);
    // Shows the entry; `when` is its relative time as the card computed it.
    void setEntry(PromptHistoryEntry entry, QString when);
    const PromptHistoryEntry& entry() const { return m_entry; }
    const QString& when() const { return m_when; }
    QString projectLine() const;
    // The quality line, or null when the entry has no status.
    QualityInline* quality() const;
    static int heightFor(const PromptHistoryEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PromptHistoryEntry m_entry;
    QString m_when;
    QualityInline* m_quality;
};
