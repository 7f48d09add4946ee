#include "features/overlay/OverlayWindow.h"

#include "controls/AnimatedValue.h"
#include "controls/TransformEffect.h"
#include "controls/WindowDragArea.h"
#include "features/overlay/OverlayHeader.h"
#include "theme/AppTheme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kRadius = 24;

// The panel face: a frosted backdrop under the glass decoration, and the divider under the
// header.
class GlassPanel : public QWidget {
public:
    using QWidget::QWidget;
    int dividerY = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::dark();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // Frosted backdrop: what is behind the window cannot be sampled, so a dense veil
        // stands in for the blur.
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::withOpacity(theme.palette.background, 0.55));
        p.drawRoundedRect(box, kRadius, kRadius);
        Decoration glass = theme.glassPanel(kRadius);
        glass.shadows.clear(); // drawn by the outer widget, which has room for them
        glass.paint(p, box);
        p.setPen(QPen(theme.palette.hairline, 1));
        p.drawLine(QPointF(18, dividerY + 0.5), QPointF(width() - 18, dividerY + 0.5));
    }
};

} // namespace

OverlayWindow::OverlayWindow(QSize panelSize, QWidget* content, std::optional<StatusDotLook> dot,
                             std::function<void()> onClose, WindowManager* windows, QWidget* parent)
    : QWidget(parent)
    , m_content(content) {
    setAttribute(Qt::WA_TranslucentBackground);
    TransformEffect::markOwnEntry(this);
    auto* panel = new GlassPanel(this);
    m_panel = panel;
    m_panel->setFixedSize(panelSize);
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 14, 20, 18);
    column->setSpacing(0);
    m_header = new OverlayHeader(std::move(dot), std::move(onClose), m_panel);
    column->addWidget(m_header);
    column->addSpacing(12);
    panel->dividerY = 14 + OverlayHeader::kHeight + 6;
    column->addWidget(content, 1);
    if (windows)
        new WindowDragArea(m_panel, *windows);
}

void OverlayWindow::setDot(const std::optional<StatusDotLook>& dot) {
    m_header->setDot(dot);
}

bool OverlayWindow::isEntering() const {
    return m_entry && m_entry->isRunning();
}

QRect OverlayWindow::panelRect() const {
    return QRect(QPoint((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2),
                 m_panel->size());
}

QPainterPath OverlayWindow::panelShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(panelRect()), kRadius, kRadius);
    return path;
}

void OverlayWindow::resizeEvent(QResizeEvent*) {
    m_panel->move(panelRect().topLeft());
}

void OverlayWindow::showEvent(QShowEvent*) {
    if (m_entered)
        return;
    m_entered = true;
    // Content that brings itself in (the results) needs no second effect around it.
    if (m_content && TransformEffect::entersOnItsOwn(m_content))
        return;
    m_effect = new TransformEffect(m_panel);
    m_panel->setGraphicsEffect(m_effect);
    m_entry = new AnimatedValue(this, AnimatedValue::Motion{kSlideMs});
    connect(m_entry, &AnimatedValue::changed, this, [this] { applyEntry(m_entry->value()); });
    connect(m_entry, &AnimatedValue::finished, this, [this] {
        // Drop the effect once in place: it would re-render the whole panel on every repaint.
        m_panel->setGraphicsEffect(nullptr);
        m_effect = nullptr;
        update();
    });
    applyEntry(0);
    m_entry->run(0, kSlideMs);
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    // The panel's shadows fall outside it, so they are painted here, following its entry.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal opacity = m_effect ? m_effect->opacity() : 1.0;
    QRectF box(m_panel->geometry());
    if (m_effect)
        box.translate(0, 0.04 * m_panel->height() * (1 - opacity));
    const Decoration glass = AppTheme::dark().glassPanel(kRadius).withShadowsWithin(box, rect());
    for (BoxShadow shadow : glass.shadows) {
        shadow.color.setAlphaF(static_cast<float>(shadow.color.alphaF() * opacity));
        shadow.paint(p, box, kRadius);
    }
}

void OverlayWindow::applyEntry(qreal elapsedMs) {
    if (!m_effect)
        return;
    m_effect->setOpacity(qMin(1.0, elapsedMs / kFadeMs));
    const qreal slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(elapsedMs / kSlideMs);
    m_effect->setOffset(QPointF(0, 0.04 * m_panel->height() * (1 - slide)));
    update();
}
