#pragma once

#include "models/ProductHealthItem.h"

#include <QWidget>

class AnimatedValue;

// One item of the product health report as a small pill: the severity's icon and the item's
// title, with the detail in the tooltip. A new title or severity cross-fades in.
class HealthStatusPill : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 215;
    static constexpr int kFadeMs = 200;

    explicit HealthStatusPill(ProductHealthItem item, QWidget* parent = nullptr);
    void setItem(const ProductHealthItem& item);
    const ProductHealthItem& item() const { return m_item; }
    qreal fade() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintItem(QPainter& p, const ProductHealthItem& item) const;

    ProductHealthItem m_item;
    std::optional<ProductHealthItem> m_previous;
    AnimatedValue* m_fade;
};
