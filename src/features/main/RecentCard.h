#pragma once

#include "core/LocalDateTime.h"
#include "models/PromptHistoryEntry.h"

#include <QWidget>

#include <functional>

class LazyRowList;
class QScrollArea;
class RecentRow;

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
    int builtRowCount() const;
    QScrollArea* scrollArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    OpenEntry m_openEntry;
    QList<PromptHistoryEntry> m_entries;
    LocalDateTime m_now;
    LazyRowList* m_list;
};
