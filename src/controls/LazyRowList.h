#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;
class QuietScrollArea;
class StaggeredEntry;

// A scrolling list that builds widgets only for the rows in view: scrolling hands the same
// widgets other rows. Each widget enters with the staggered entry the first time it is shown.
class LazyRowList : public QWidget {
    Q_OBJECT
public:
    struct Rows {
        std::function<QWidget*()> create;                  // a new, empty row widget
        std::function<void(QWidget* row, int index)> show; // puts row `index` into the widget
    };

    explicit LazyRowList(Rows rows, QWidget* parent = nullptr);

    // One height per row, top to bottom, `gap` apart. Every widget shows its row afresh.
    void setRows(QList<int> heights, int gap);
    // A hairline in the middle of each gap.
    void setDividers(bool on) { m_dividers = on; }
    int rowCount() const { return int(m_tops.size()) - 1; }
    // The widgets showing a row, top to bottom, and which row each shows.
    QList<QWidget*> visibleRows() const;
    QList<int> visibleIndexes() const;
    // How many row widgets exist, shown or kept for reuse.
    int builtRowCount() const { return int(m_slots.size()); }
    QScrollArea* scrollArea() const;
    // Where row `index` lies in the scrolled content.
    int rowTop(int index) const { return m_tops.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        StaggeredEntry* entry;
        QWidget* row;
        int index = -1; // row shown, -1 when idle
    };
    QList<const Slot*> shownSlots() const;
    void fitCanvas();
    void layoutRows();
    Slot& slotFor(int index, QList<bool>& used);

    Rows m_rows;
    QList<int> m_tops{0}; // top of each row, plus the list's end
    int m_gap = 0;
    bool m_dividers = false;
    QuietScrollArea* m_scroll;
    QWidget* m_canvas;
    QList<Slot> m_slots;
};
