#pragma once

#include "features/settings/CardFrame.h"
#include "models/ProductHealthReport.h"

#include <QList>

class ChipFlow;
class HealthStatusPill;
class IconView;
class PaintedText;

// The product health report on a card tinted by its severity: the label, whether analyses can
// run, the summary and one pill per item.
class ProductHealthSettingsCard : public CardFrame {
    Q_OBJECT
public:
    explicit ProductHealthSettingsCard(const ProductHealthReport& report,
                                       QWidget* parent = nullptr);
    void setReport(const ProductHealthReport& report);

    QString headline() const;
    QString readiness() const;
    QString summary() const;
    QColor tint() const { return m_tint; }
    QList<HealthStatusPill*> pills() const { return m_pills; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconView* m_icon;
    PaintedText* m_headline;
    PaintedText* m_readiness;
    PaintedText* m_summary;
    ChipFlow* m_flow;
    QList<HealthStatusPill*> m_pills;
    QColor m_tint;
};
