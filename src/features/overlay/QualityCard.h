#pragma once

#include "features/overlay/ResultCard.h"
#include "models/ResponseQualityReport.h"

class IconView;
class PaintedText;

// The local quality check of the draft: a status title, the summary, and every note in the
// tooltip of the information icon.
class QualityCard : public ResultCard {
    Q_OBJECT
public:
    explicit QualityCard(const ResponseQualityReport& report, QWidget* parent = nullptr);

    static QString titleFor(ResponseQualityStatus status);
    static QString tooltipFor(const ResponseQualityReport& report);

    QString title() const;
    QString summary() const;
    QString infoTooltip() const;

private:
    PaintedText* m_title;
    PaintedText* m_summary;
    IconView* m_info;
};
