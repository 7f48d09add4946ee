#include "features/main/TopBar.h"

#include "features/main/NotificationsBell.h"
#include "features/main/ProfileAvatar.h"

#include <QHBoxLayout>

TopBar::TopBar(std::function<void()> onBell, std::function<void()> onAvatar, QWidget* parent)
    : QWidget(parent)
    , m_bell(new NotificationsBell(std::move(onBell)))
    , m_avatar(new ProfileAvatar(std::move(onAvatar))) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The bell's widget reaches 8 beyond its circle for the badge, so the gap to the avatar
    // is 10 from the circle's edge.
    row->setContentsMargins(0, 8, 22, 0);
    row->setSpacing(2);
    row->addStretch(1);
    row->addWidget(m_bell, 0, Qt::AlignTop);
    row->addWidget(m_avatar, 0, Qt::AlignBottom);
}
