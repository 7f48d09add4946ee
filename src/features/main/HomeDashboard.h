#pragma once

#include "core/LocalDateTime.h"
#include "models/PromptHistoryEntry.h"

#include <QWidget>

#include <functional>

class AppState;
class KeycapBadge;
class PaintedText;
class ProjectCommandCenter;
class RecentCard;
class WeekCard;

// The home section: greeting and hotkey reminder, the activity summary, the project command
// center, this week's chart and the recent analyses. It keeps nothing of its own and rebuilds
// from the state whenever the state changes.
class HomeDashboard : public QWidget {
    Q_OBJECT
public:
    using OpenEntry = std::function<void(const PromptHistoryEntry&)>;

    HomeDashboard(AppState& state, OpenEntry openEntry,
                  const Clock& clock = SystemClock::instance(), QWidget* parent = nullptr);

    void rebuild();

    QString greeting() const;
    // "3 day streak", "1 today", "40 total".
    QStringList summaryParts() const;
    // The analysis hotkey in force; empty while none is, and the reminder says so instead.
    QString hotkeyCombo() const;
    KeycapBadge* keycaps() const { return m_keycaps; }
    PaintedText* hotkeyOffNote() const { return m_hotkeyOff; }
    ProjectCommandCenter* commandCenter() const { return m_commandCenter; }
    WeekCard* weekCard() const { return m_week; }
    RecentCard* recentCard() const { return m_recent; }

private:
    AppState& m_state;
    OpenEntry m_openEntry;
    const Clock& m_clock;
    PaintedText* m_greeting;
    KeycapBadge* m_keycaps;
    QList<QWidget*> m_reminder;
    PaintedText* m_hotkeyOff;
    QString m_hotkeyCombo;
    QList<PaintedText*> m_summary;
    ProjectCommandCenter* m_commandCenter;
    WeekCard* m_week;
    RecentCard* m_recent;
};
