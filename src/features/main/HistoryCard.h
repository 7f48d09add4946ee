#pragma once

#include "controls/ClickableControl.h"
#include "models/PromptHistoryEntry.h"

// One saved analysis on the history screen: the request with its favourite star, the improved
// prompt, the project and when, and one line each for the quality check, the audit and the
// trace when the entry has them. A click anywhere but the star opens the entry.
class HistoryCard : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;

    explicit HistoryCard(QWidget* parent = nullptr);

    // `when` is the entry's relative time; `improvedLines` how many lines (1 or 2) the
    // improved prompt takes at this card's width.
    void setEntry(PromptHistoryEntry entry, bool favorite, QString when, int improvedLines);
    void setStarAction(Action toggle);

    const PromptHistoryEntry& entry() const { return m_entry; }
    bool isFavorite() const { return m_favorite; }
    ClickableControl* star() const { return m_star; }
    QString projectPill() const;
    const QString& when() const { return m_when; }
    // The optional lines as shown; empty when the line is not shown.
    QString qualityLabel() const;
    QString qualityText() const;
    QString auditText() const;
    QString traceText() const;
    // How many of the six rows show.
    int rowCount() const;

    static int heightFor(const PromptHistoryEntry& entry, int improvedLines);
    // 1 when the improved prompt, `advance` wide in its font, fits on one line of a card
    // `cardWidth` wide, else 2.
    static int improvedLinesFor(qreal advance, int cardWidth);
    static qreal improvedAdvance(const QString& improvedPrompt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PromptHistoryEntry m_entry;
    bool m_favorite = false;
    QString m_when;
    int m_improvedLines = 1;
    ClickableControl* m_star;
};
