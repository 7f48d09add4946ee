#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// Holds the tab's scrolling body. A new body enters by sliding vertically into place while the
// panel behind it lifts off it like a veil, so it fades in without a graphics effect (the
// body's own controls carry theirs, and Qt cannot nest them).
class SettingsBody : public QWidget {
    Q_OBJECT
public:
    using Backdrop = std::function<void(QPainter&)>;

    SettingsBody(QWidget* content, Backdrop backdrop, QWidget* parent = nullptr);
    // t from 0 (just entering, veiled, shifted by `offset`) to 1 (in place).
    void setEntry(qreal t, qreal offset);
    qreal entry() const { return m_t; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Veil;
    void place();

    QWidget* m_content;
    Veil* m_veil;
    qreal m_t = 1;
    qreal m_offset = 0;
};
