#pragma once

#include "controls/PreparedLayer.h"

#include <QWidget>

class AnimatedValue;

// The decorative half of the sign-in screen: the mark and the name, the tagline, and behind
// them thin curves sweeping from the upper left to the lower right, each showing a moving
// stretch of its length. It moves only while shown and stands still under reduced motion.
class FlowingPathsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCurves = 30;
    static constexpr qreal kVisibleShare = 0.55;
    static constexpr int kCycleMs = 25000;
    static constexpr qreal kStillPhase = 0.4;

    static const QString kTagline;

    explicit FlowingPathsPanel(QWidget* parent = nullptr);

    qreal phase() const;
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The backdrop and the curves: all that the first frame's worker paints.
    static void paintBackground(QPainter& p, const QSizeF& size, qreal phase);
    // The name, the tagline and the name at the foot; the mark, painted after them, does not
    // overlap them.
    static void paintWords(QPainter& p, const QSizeF& size);
    static void paintCurves(QPainter& p, const QSizeF& size, qreal phase);

    AnimatedValue* m_cycle;
    // The first frame's layer at the phase it was prepared for.
    PreparedLayer m_firstFrame;
    qreal m_firstFramePhase = 0;
    bool m_painted = false;
};
