#pragma once

#include "models/AppHealth.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// What the service-status dot shows: its colour and its tooltip.
struct StatusDotLook {
    QColor color;
    QString tooltip;
};

namespace serviceStatusDot {
// The dot for the latest health check; none while nothing is known for sure.
std::optional<StatusDotLook> forHealth(const AppHealth& health);
// The tooltip shown when the caller gives none.
inline QString fallbackTooltip() {
    return QStringLiteral("Service status");
}
} // namespace serviceStatusDot

// A small filled circle in the dot's colour with its tooltip.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    StatusDot(int diameter, QWidget* parent = nullptr);

    // None hides the dot.
    void setLook(const std::optional<StatusDotLook>& look);
    std::optional<QColor> color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<StatusDotLook> m_look;
};
