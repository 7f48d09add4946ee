#pragma once

#include "models/AppNotification.h"

#include <QWidget>

#include <functional>

class IconButton;

// One notification in the panel: its icon on a tile, title, body and date, and a close icon
// that dismisses it.
class NotificationCard : public QWidget {
    Q_OBJECT
public:
    NotificationCard(AppNotification notification, std::function<void()> onDismiss,
                     QWidget* parent = nullptr);
    const AppNotification& notification() const { return m_notification; }
    IconButton* dismissButton() const { return m_dismiss; }
    // The notification's local date as month/day/year without leading zeros (3/7/2025).
    static QString dateText(const LocalDateTime& timestamp);

private:
    AppNotification m_notification;
    IconButton* m_dismiss;
};
