/*
 * Shows a ProductHealthReport on a card tinted by the report's overall severity. The card has a
 * header (icon, headline, readiness), a two-line summary and a flow of HealthStatusPill widgets.
 * The constructor lays out empty widgets and then calls setReport to fill them; later reports go
 * through the same method. Pills are reused by position: they are deleted from the end when the
 * report shrinks and appended when it grows.
 */
#include "features/settings/ProductHealthSettingsCard.h"

#include "controls/ChipFlow.h"
#include "controls/OverlayIcon.h"
#include "controls/PaintedText.h"
#include "features/settings/HealthSeverityLook.h"
#include "features/settings/HealthStatusPill.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ProductHealthSettingsCard::ProductHealthSettingsCard(const ProductHealthReport& report,
                                                     QWidget* parent)
    : CardFrame(parent) {
    const AppTheme& t = AppTheme::dark();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    // The icon colour given here is replaced by the tint in setReport.
    m_icon = new IconView(OverlayIcon::radar, t.palette.success, 18);
    header->addWidget(m_icon);
    m_headline = new PaintedText({}, t.ui(14, {.weight = QFont::ExtraBold}), 1);
    header->addWidget(m_headline, 1);
    m_readiness = new PaintedText({}, t.ui(12, {.weight = QFont::DemiBold}), 1);
    header->addWidget(m_readiness);
    column->addLayout(header);
    m_summary = new PaintedText({}, t.ui(12, {.color = t.palette.secondaryText}), 2);
    column->addWidget(m_summary);
    column->addSpacing(4);
    m_flow = new ChipFlow(8, 480);
    column->addWidget(m_flow);
    setReport(report);
}

void ProductHealthSettingsCard::setReport(const ProductHealthReport& report) {
    const AppTheme& t = AppTheme::dark();
    // The report-wide severity sets m_tint, which colours the icon, the readiness text and the
    // card's background and border.
    const HealthSeverityLook look = HealthSeverityLook::of(report.severity());
    m_tint = look.color;
    m_icon->setIcon(OverlayIcon::radar, m_tint);
    m_headline->setText(QStringLiteral("Product health \u00b7 ") + report.label());
    m_readiness->setText(report.readyForAnalysis() ? QStringLiteral("Ready")
                                                   : QStringLiteral("Action needed"));
    m_readiness->setStyle(t.ui(12, {.color = m_tint, .weight = QFont::DemiBold}));
    m_summary->setText(report.summary());
    // Pills keep their place, so that a changed item cross-fades instead of jumping.
    const QList<ProductHealthItem>& items = report.items();
    // Surplus pills are deleted from the end. For example, going from 5 items to 3 deletes the
    // last two pills and updates the first three in place.
    while (m_pills.size() > items.size())
        delete m_pills.takeLast();
    for (int i = 0; i < items.size(); ++i) {
        if (i < m_pills.size()) {
            m_pills[i]->setItem(items[i]);
        } else {
            auto* pill = new HealthStatusPill(items[i]);
            m_pills << pill;
            m_flow->add(pill);
            // A widget added after its parent is already visible stays hidden until it is shown
            // explicitly.
            pill->show();
        }
    }
    // The number and widths of the pills may have changed, so the flow is asked to measure again.
    m_flow->updateGeometry();
    update();
}

QString ProductHealthSettingsCard::headline() const {
    return m_headline->text();
}

QString ProductHealthSettingsCard::readiness() const {
    return m_readiness->text();
}

QString ProductHealthSettingsCard::summary() const {
    return m_summary->text();
}

// The tinted panel is drawn over the base card: a 7% fill and a 45% border of the severity colour,
// with the same half-pixel inset and a 12-pixel radius.
void ProductHealthSettingsCard::paintEvent(QPaintEvent* event) {
    CardFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Palette::withOpacity(m_tint, 0.45), 1));
    p.setBrush(Palette::withOpacity(m_tint, 0.07));
    p.drawRoundedRect(box, 12, 12);
}
