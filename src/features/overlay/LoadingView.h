#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class PaintedText;
class AnimatedValue;
class RingMark;

// What an analysis is doing right now: a turning ring, the title, the detail line, the
// steps with the current one pulsing, and a thin indeterminate bar.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 1200;
    static constexpr int kStyleMs = 250;

    struct Inputs {
        QString title;
        std::optional<QString> detail;
        QStringList steps;
        int currentStep = 0;
    };

    explicit LoadingView(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }
    bool isAnimating() const;
    // The phase of the ring's cycle, 0..1.
    qreal phase() const { return m_phase; }
    PaintedText* detailText() const { return m_detail; }
    QWidget* stepper() const { return m_stepper; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildSteps();

    Inputs m_inputs;
    RingMark* m_ring;
    PaintedText* m_title;
    PaintedText* m_detail;
    QWidget* m_stepper;
    AnimatedValue* m_cycle;
    qreal m_phase = 0;
};
