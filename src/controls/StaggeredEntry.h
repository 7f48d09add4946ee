#pragma once

#include <QWidget>

class AnimatedValue;
class TransformEffect;

// Wraps a list row so it fades in and rises 4 pixels into place the first time it is shown;
// later rows start later (170 ms + 40 ms per index).
class StaggeredEntry : public QWidget {
    Q_OBJECT
public:
    StaggeredEntry(QWidget* child, int index, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    static int durationFor(int index) { return 170 + 40 * qMax(0, index); }
    bool isEntering() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish();

    QWidget* m_child;
    int m_index;
    TransformEffect* m_effect = nullptr;
    AnimatedValue* m_animation = nullptr;
    bool m_started = false;
};
