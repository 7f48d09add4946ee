#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AnimatedValue;

// "Analyses this week": one bar per day, oldest first, today last. The bars rise from nothing
// when the card is first shown, left to right.
class WeekCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBaseRiseMs = 190;
    static constexpr int kRiseStepMs = 30;

    explicit WeekCard(QWidget* parent = nullptr);

    void setDays(QList<int> counts, QStringList labels);
    const QList<int>& counts() const { return m_counts; }
    const QStringList& labels() const { return m_labels; }
    // A bar's share of the available height: count ÷ max × 0.92 + 0.08, within 0.06 and 1.
    static qreal barFraction(int count, int max);
    // How far column i has risen (0..1) at the current moment of the entry.
    qreal riseOf(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<int> m_counts;
    QStringList m_labels;
    QPointer<AnimatedValue> m_rise;
    qreal m_elapsedMs = 0;
    bool m_risen = false;
};
