#pragma once

#include "features/overlay/ServiceStatusDot.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimatedValue;
class OverlayHeader;
class TransformEffect;
class WindowManager;

// The glass panel that holds the progress and result views: a header, a thin divider, then
// the content. It fades in and rises into place when shown; the whole panel moves the window.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 250;
    static constexpr int kSlideMs = 350;

    // windows may be null where the panel cannot move its window (tools, previews).
    OverlayWindow(QSize panelSize, QWidget* content, std::optional<StatusDotLook> dot,
                  std::function<void()> onClose, WindowManager* windows, QWidget* parent = nullptr);

    QWidget* panel() const { return m_panel; }
    QWidget* content() const { return m_content; }
    OverlayHeader* header() const { return m_header; }
    void setDot(const std::optional<StatusDotLook>& dot);
    bool isEntering() const;
    // The panel's outline, in this widget's coordinates: what the window shows of it.
    QPainterPath panelShape() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyEntry(qreal elapsedMs);
    QRect panelRect() const;

    QWidget* m_panel;
    QWidget* m_content;
    OverlayHeader* m_header;
    QPointer<TransformEffect> m_effect;
    AnimatedValue* m_entry = nullptr;
    bool m_entered = false;
};
