#pragma once

#include <QWidget>

class PaintedText;

// Tells the user how many secrets were taken out of the current files before anything left
// the machine.
class RedactionNotice : public QWidget {
    Q_OBJECT
public:
    explicit RedactionNotice(int count, QWidget* parent = nullptr);

    void setCount(int count);
    QString text() const;
    static QString textFor(int count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PaintedText* m_text;
};
