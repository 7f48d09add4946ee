#pragma once

#include "controls/OverlayIcon.h"
#include "features/overlay/ResultCard.h"
#include "models/AnalysisTrace.h"

#include <QStringList>

class IconView;
class PaintedText;

// How the draft was made: a collapsed tile that opens onto what was read and checked.
class TraceCard : public ResultCard {
    Q_OBJECT
public:
    explicit TraceCard(const AnalysisTrace& trace, QWidget* parent = nullptr);

    // One line of the opened card: its text and the icon of what it says.
    struct Line {
        OverlayIcon icon;
        QString text;
        bool operator==(const Line&) const = default;
    };
    static QList<Line> rowsFor(const AnalysisTrace& trace);
    static QStringList linesFor(const AnalysisTrace& trace);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QStringList lines() const { return textsOf(m_rows); }
    const QList<Line>& rows() const { return m_rows; }
    QString subtitle() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QStringList textsOf(const QList<Line>& rows);

    QList<Line> m_rows;
    bool m_expanded = false;
    PaintedText* m_subtitle;
    IconView* m_chevron;
    QWidget* m_body;
};
