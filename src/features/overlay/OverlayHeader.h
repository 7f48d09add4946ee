#pragma once

#include "features/overlay/ServiceStatusDot.h"

#include <QWidget>

#include <functional>
#include <optional>

class IconButton;

// The panel header: logo mark, title, the optional service-status dot and a close button.
class OverlayHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    OverlayHeader(std::optional<StatusDotLook> dot, std::function<void()> onClose,
                  QWidget* parent = nullptr);

    void setDot(const std::optional<StatusDotLook>& dot);
    StatusDot* statusDot() const { return m_dot; }
    IconButton* closeButton() const { return m_close; }

private:
    StatusDot* m_dot;
    IconButton* m_close;
};
