#pragma once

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

    static QStringList linesFor(const AnalysisTrace& trace);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QStringList lines() const { return m_lines; }
    QString subtitle() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList m_lines;
    bool m_expanded = false;
    PaintedText* m_subtitle;
    IconView* m_chevron;
    QWidget* m_body;
};
