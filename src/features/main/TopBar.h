#pragma once

#include <QWidget>

#include <functional>

class NotificationsBell;
class ProfileAvatar;

// The strip above the section body: the notifications bell and the profile avatar, at the right.
class TopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;

    TopBar(std::function<void()> onBell, std::function<void()> onAvatar, QWidget* parent = nullptr);
    NotificationsBell* bell() const { return m_bell; }
    ProfileAvatar* avatar() const { return m_avatar; }

private:
    NotificationsBell* m_bell;
    ProfileAvatar* m_avatar;
};
