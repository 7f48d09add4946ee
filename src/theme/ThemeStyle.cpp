#include "theme/ThemeStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

ThemeStyle::ThemeStyle(TooltipStyle tooltip)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_tooltip(std::move(tooltip)) {}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return m_tooltip.wakeUpDelayMs;
    case SH_ToolTip_Mask:
        // Tooltip windows are opaque, so the rounded corners are cut out with a mask.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData); mask && option) {
            QPainterPath path;
            path.addRoundedRect(QRectF(option->rect), m_tooltip.radius, m_tooltip.radius);
            mask->region = QRegion(path.toFillPolygon().toPolygon());
            return 1;
        }
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(m_tooltip.border, 1));
    painter->setBrush(m_tooltip.background);
    painter->drawRoundedRect(box, m_tooltip.radius, m_tooltip.radius);
    painter->restore();
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
    if (metric == PM_ToolTipLabelFrameWidth)
        return m_tooltip.paddingY;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
