#pragma once

#include "controls/ClickableControl.h"
#include "models/DetectedProject.h"

class PillTag;

// One found project on the linking screen: a check box, the name with its stack badge, and
// the source and full path under them. A click toggles it; selected rows are highlighted.
class ProjectLinkRow : public ClickableControl {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    ProjectLinkRow(DetectedProject project, bool selected, Action onToggle,
                   QWidget* parent = nullptr);

    const DetectedProject& project() const { return m_project; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The source and path line as it fits the row's width.
    QString detailLine() const;
    // The stack badge; none for a project whose stack is "Unknown".
    const PillTag* badge() const { return m_badge; }

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF nameBox() const;
    QRectF detailBox() const;

    DetectedProject m_project;
    bool m_selected;
    PillTag* m_badge = nullptr;
};
