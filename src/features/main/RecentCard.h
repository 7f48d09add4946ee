#pragma once

#include "core/LocalDateTime.h"
#include "models/PromptHistoryEntry.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QuietScrollArea;
class RecentRow;
class StaggeredEntry;

// "Recent analyses": every saved analysis, newest first, in a scrolling list. Only the rows in
// view exist as widgets; scrolling hands the same rows other entries.
class RecentCard : public QWidget {
    Q_OBJECT
public:
    using OpenEntry = std::function<void(const PromptHistoryEntry&)>;
    static constexpr int kDivider = 14;

    explicit RecentCard(OpenEntry openEntry, QWidget* parent = nullptr);

    void setEntries(QList<PromptHistoryEntry> entries, LocalDateTime now);
    int entryCount() const { return int(m_entries.size()); }
    bool showsEmptyText() const { return m_entries.isEmpty(); }
    // The rows showing an entry, top to bottom.
    QList<RecentRow*> visibleRows() const;
    // How many row widgets exist, shown or kept for reuse.
    int builtRowCount() const { return int(m_slots.size()); }
    QScrollArea* scrollArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitCanvas();
    struct Slot {
        StaggeredEntry* entry;
        RecentRow* row;
        int index = -1; // entry shown, -1 when idle
    };
    void layoutRows();
    Slot& slotFor(int index, QList<bool>& used);

    OpenEntry m_openEntry;
    QList<PromptHistoryEntry> m_entries;
    QList<int> m_tops; // top of each entry's row in the list, plus the list's end
    LocalDateTime m_now;
    QuietScrollArea* m_scroll;
    QWidget* m_canvas;
    QList<Slot> m_slots;
};
