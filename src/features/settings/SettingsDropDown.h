#pragma once

#include "controls/ClickableControl.h"

#include <QStringList>

#include <functional>

// A drop-down choice: shows the label of the chosen value with a chevron; a click lists the
// choices in a menu and hands the one picked to the caller.
class SettingsDropDown : public ClickableControl {
    Q_OBJECT
public:
    using ChangeAction = std::function<void(const QString&)>;

    SettingsDropDown(QStringList values, QStringList labels, QString selected, ChangeAction change,
                     QWidget* parent = nullptr);
    void setSelected(const QString& value);
    QString selected() const { return m_selected; }
    QString selectedLabel() const;
    // As a pick of that value from the menu.
    void choose(const QString& value);
    QSize sizeHint() const override;

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_values;
    QStringList m_labels;
    QString m_selected;
    ChangeAction m_change;
};
