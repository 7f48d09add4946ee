#pragma once

#include "core/LocalDateTime.h"
#include "models/ProjectContext.h"
#include "models/PromptHistoryEntry.h"

#include <QWidget>

#include <functional>
#include <optional>

class IconButton;
class MetricPill;

// The current project at a glance: name, quality of its latest analysis, what the loaded
// snapshot says about it, and its stack, file count and last analysis.
class SelectedProjectMap : public QWidget {
    Q_OBJECT
public:
    using OpenEntry = std::function<void(const PromptHistoryEntry&)>;

    struct Inputs {
        ProjectContext project;
        std::optional<PromptHistoryEntry> latest;
        std::optional<QString> intelligenceSummary;
        LocalDateTime now;
        OpenEntry openEntry;
    };

    explicit SelectedProjectMap(Inputs inputs, QWidget* parent = nullptr);

    const ProjectContext& project() const { return m_inputs.project; }
    QStringList metricTexts() const;
    // The quality mini-chip and the open control; null without a latest analysis.
    QWidget* qualityChip() const { return m_chip; }
    IconButton* openLatestButton() const { return m_open; }

private:
    Inputs m_inputs;
    QList<MetricPill*> m_metrics;
    QWidget* m_chip = nullptr;
    IconButton* m_open = nullptr;
};
