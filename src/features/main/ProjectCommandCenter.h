#pragma once

#include "core/LocalDateTime.h"
#include "models/BackendSyncState.h"
#include "models/ProjectContext.h"
#include "models/PromptHistoryEntry.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class BackendSyncChip;
class ProjectCard;
class QHBoxLayout;
class QScrollArea;
class SelectedProjectMap;
class TransformEffect;

// The linked projects at the top of the dashboard: the current project's map and a strip of
// the others (or, with only one, its path), with the sync status and a sync button.
class ProjectCommandCenter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 218;
    static constexpr int kStripHeight = 50;
    static constexpr int kMapEntryMs = 300;

    // Which project the map shows and which the strip lists.
    struct Choice {
        std::optional<ProjectContext> current;
        QList<ProjectContext> others;
    };
    // The selected project, else the first linked one; the others keep the linked order.
    static Choice choose(const QList<ProjectContext>& projects,
                         const std::optional<ProjectContext>& selected);
    // For each project key, the index of its newest entry in a newest-first history.
    static QHash<QString, int> latestByProject(const QList<PromptHistoryEntry>& newestFirst);

    struct Actions {
        std::function<void(const PromptHistoryEntry&)> openEntry;
        std::function<void(const QString& hash)> selectProject;
        std::function<void()> sync;
    };

    struct View {
        QList<ProjectContext> projects;
        std::optional<ProjectContext> selected;
        std::optional<QString> selectedHash;
        QList<PromptHistoryEntry> history; // newest first
        std::optional<QString> intelligenceSummary;
        BackendSyncState backendSync;
        LocalDateTime now;
    };

    explicit ProjectCommandCenter(Actions actions, QWidget* parent = nullptr);
    void setView(const View& view);

    QString linkedCountText() const;
    SelectedProjectMap* map() const { return m_map; }
    QList<ProjectCard*> cards() const { return m_cards; }
    // "Only linked project · …" while there is a single project; empty otherwise.
    QString singleProjectText() const { return m_singleText; }
    bool showsEmptyCommand() const { return m_empty != nullptr; }
    BackendSyncChip* syncChip() const { return m_chip; }
    QWidget* syncButton() const { return m_syncButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearBody();
    void fadeInMap();

    Actions m_actions;
    QWidget* m_countLabel;
    BackendSyncChip* m_chip;
    QWidget* m_syncButton;
    QWidget* m_body;
    SelectedProjectMap* m_map = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_strip = nullptr;
    QList<ProjectCard*> m_cards;
    QString m_singleText;
    int m_linkedCount = 0;
    std::optional<QString> m_shownHash;
};
