#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// The rounded card every result section sits on, with an optional accent tint.
class ResultCard : public QWidget {
    Q_OBJECT
public:
    explicit ResultCard(QColor accent = QColor(), QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    QVBoxLayout* m_column;
};
