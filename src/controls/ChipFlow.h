#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Chips (or pills) in a row that wraps onto further lines when it is full.
class ChipFlow : public QWidget {
    Q_OBJECT
public:
    // `preferredWidth` is the width asked for before the layout gives one.
    explicit ChipFlow(int preferredWidth, int gap = 8, QWidget* parent = nullptr);
    void add(QWidget* chip);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;

    int m_preferredWidth;
    int m_gap;
    // A chip deleted by its owner drops out of the row.
    QList<QPointer<QWidget>> m_chips;
};
