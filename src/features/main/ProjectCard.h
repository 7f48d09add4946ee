#pragma once

#include "controls/ClickableControl.h"
#include "models/ProjectContext.h"

class AnimatedValue;

// One of the other linked projects, in the command center's strip: its name and when it was
// last analysed (or its stack). A click selects it.
class ProjectCard : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 46;

    // `detail`: the latest analysis's relative time, or the project's stack without one.
    ProjectCard(ProjectContext project, QString detail, bool selected, Action onSelect,
                QWidget* parent = nullptr);
    const ProjectContext& project() const { return m_project; }
    const QString& detail() const { return m_detail; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectContext m_project;
    QString m_detail;
    bool m_selected;
    AnimatedValue* m_highlight;
};
