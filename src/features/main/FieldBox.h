#pragma once

#include <QWidget>

class QLineEdit;

// The rounded box a text field sits in: field fill and a hairline, the border lit in the
// accent while the field inside has the focus.
class FieldBox : public QWidget {
    Q_OBJECT
public:
    explicit FieldBox(int height, QWidget* parent = nullptr);

    // A frameless, transparent edit in the theme's text colours, its focus lighting the box.
    QLineEdit* addEdit(qreal fontSize);
    bool isLit() const { return m_focused; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_focused = false;
};
