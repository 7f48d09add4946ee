#pragma once

#include <QWidget>

// How many files the current snapshot holds, in accent colour beside the attach button.
class FileCountChip : public QWidget {
    Q_OBJECT
public:
    explicit FileCountChip(int count, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
};
