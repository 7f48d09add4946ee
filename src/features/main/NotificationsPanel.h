#pragma once

#include "models/AppNotification.h"

#include <QWidget>

#include <functional>

class NotificationCard;
class QScrollArea;
class TextLinkButton;

// The drop-down under the bell: a header with "Clear all" and one card per notification, or
// "No notifications". The caller does the dismissing and clearing and hands the new list back.
class NotificationsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;
    static constexpr int kMaxHeight = 380;
    static constexpr int kPointerHeight = 8;

    struct Actions {
        std::function<void(const QString& id)> dismiss;
        std::function<void()> clearAll;
    };

    explicit NotificationsPanel(Actions actions, QWidget* parent = nullptr);
    void setNotifications(const QList<AppNotification>& notifications);
    QList<NotificationCard*> cards() const { return m_cards; }
    bool showsEmptyText() const { return m_cards.isEmpty(); }
    TextLinkButton* clearAllButton() const { return m_clearAll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Actions m_actions;
    TextLinkButton* m_clearAll;
    QWidget* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QList<NotificationCard*> m_cards;
};
