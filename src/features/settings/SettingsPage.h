#pragma once

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

// The body of one settings tab: a column of cards. It is built when its tab is shown and
// dropped when another is, so what it holds (unsaved edits, a capture) lives as long as that.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);
    // Shows the state's current values; the state calls for it after every change.
    virtual void refresh() {}

protected:
    QVBoxLayout* column() const { return m_column; }
    // Runs a setting's write and shows the tab again when it is done (if still shown).
    void store(QCoro::Task<> write);
    // An upper-case group label ("EXPERIMENTAL") above the cards that follow.
    void addSectionLabel(const QString& text);

private:
    QVBoxLayout* m_column;
};
