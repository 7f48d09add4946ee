/*
 * Declares a fixed-size widget showing one text in a pill, either filled with the accent colour or
 * only outlined.
 */
#pragma once

#include <QWidget>

// A small accent-outlined pill, filled or not.
class PillTag : public QWidget {
    Q_OBJECT
public:
    PillTag(QString text, bool filled, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_filled;
};
