#pragma once

#include "models/LoadedProject.h"
#include "models/ProjectIntelligence.h"

#include <QString>

#include <memory>
#include <optional>

class ProjectIndex;

// The path an analysis is recorded under while no project is selected.
inline const QString kUntitledProjectPath = QStringLiteral("untitled");

// The project files one analysis reads, and what is known about them.
struct AnalysisProject {
    std::optional<LoadedProject> snapshot;
    std::optional<ProjectIntelligence> intelligence;
    // The files the project record is observed from.
    FileTexts files;
    QString path = kUntitledProjectPath;
    bool readDeeply = false;
    // The deep read's index, kept for the next read of the same project.
    std::shared_ptr<const ProjectIndex> index;
};
