#pragma once

#include <QWidget>

#include <functional>

class TransformEffect;

// Covers the whole shell with a dark scrim and holds one modal panel at its centre. When first
// shown the scrim darkens and the panel fades and grows into place. A click on the scrim runs
// the dismiss action; clicks on the panel stay with the panel.
class ModalBarrier : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntryMs = 200;
    static constexpr qreal kScrimOpacity = 0.45;

    ModalBarrier(QWidget* content, std::function<void()> onDismiss, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    qreal progress() const { return m_t; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setProgress(qreal t);

    QWidget* m_content;
    std::function<void()> m_onDismiss;
    TransformEffect* m_effect = nullptr;
    bool m_started = false;
    qreal m_t = 0;
};
