#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Chips in rows, `gap` apart both ways, wrapping to a new row when the next one does not fit.
// Its height follows its width.
class ChipFlow : public QWidget {
    Q_OBJECT
public:
    ChipFlow(int gap, int preferredWidth, QWidget* parent = nullptr);

    void add(QWidget* chip);
    // The chips still alive: one deleted by its owner drops out of the row.
    QList<QWidget*> chips() const;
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
    QList<QPointer<QWidget>> m_chips;
};
