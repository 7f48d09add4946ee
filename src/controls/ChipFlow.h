#pragma once

#include <QList>
#include <QWidget>

// Chips in rows, `gap` apart both ways, wrapping to a new row when the next one does not fit.
// Its height follows its width.
class ChipFlow : public QWidget {
    Q_OBJECT
public:
    ChipFlow(int gap, int preferredWidth, QWidget* parent = nullptr);

    void add(QWidget* chip);
    const QList<QWidget*>& chips() const { return m_chips; }
    // Places the chips again, after one of them changed its size.
    void relayout();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;

    int m_gap;
    int m_preferredWidth;
    QList<QWidget*> m_chips;
};
