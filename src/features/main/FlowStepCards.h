#pragma once

#include <QString>
#include <QWidget>

// Press hotkey → Point at issue → Get exact prompt, as three cards with arrows between.
class FlowStepCards : public QWidget {
    Q_OBJECT
public:
    explicit FlowStepCards(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
