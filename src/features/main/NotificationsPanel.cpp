/*
 * Builds and sizes the drop-down list of notification cards. The constructor lays out a pointer
 * mark, a header with "Clear all", an empty-state box and a scroll area. setNotifications is then
 * called with each new list: it replaces every card, switches between the empty box and the scroll
 * area, and sets the panel's fixed height from what the cards need. Clicks never change the list
 * here; they only call the dismiss or clearAll action, and the caller answers with a new list.
 */
#include "features/main/NotificationsPanel.h"

#include "controls/PaintedText.h"
#include "controls/PointerMark.h"
#include "controls/QuietScrollArea.h"
#include "controls/TextLinkButton.h"
#include "features/main/NotificationCard.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPad = 16;
constexpr int kCardGap = 8;
constexpr int kPointerInset = 18;
constexpr qreal kRadius = 14;
} // namespace

NotificationsPanel::NotificationsPanel(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions)) {
    const AppTheme& t = AppTheme::dark();
    setFixedWidth(kWidth);
    auto* pointer = new PointerMark(QSize(16, kPointerHeight), this);
    // The mark sits on the top edge, right-aligned with an inset. For a 16-wide mark, x = 340 - 18
    // - 16 = 306.
    pointer->move(kWidth - kPointerInset - pointer->width(), 0);

    auto* column = new QVBoxLayout(this);
    // The top margin adds the pointer's height, so the content starts inside the painted box,
    // which begins below the pointer strip.
    column->setContentsMargins(kPad, kPointerHeight + 12, kPad, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(
        new PaintedText(QStringLiteral("Notifications"), t.ui(14, {.weight = QFont::DemiBold})), 1);
    m_clearAll = new TextLinkButton(QStringLiteral("Clear all"), [this] {
        // Actions may hold an empty std::function, and calling that would throw, so it is checked
        // first.
        if (m_actions.clearAll)
            m_actions.clearAll();
    });
    m_clearAll->setLabelStyle(t.ui(12, {.color = t.palette.muted}));
    head->addWidget(m_clearAll);
    column->addLayout(head);

    m_empty =
        new PaintedText(QStringLiteral("No notifications"), t.ui(13, {.color = t.palette.muted}));
    // m_empty holds the bare label just long enough to fix its height policy.
    static_cast<PaintedText*>(m_empty)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* emptyBox = new QWidget;
    auto* emptyLayout = new QHBoxLayout(emptyBox);
    emptyLayout->setContentsMargins(0, 28, 0, 28);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_empty);
    emptyLayout->addStretch(1);
    // From here m_empty is the whole box, so showing or hiding it, and measuring its height,
    // include the 28-pixel margins.
    m_empty = emptyBox;
    column->addWidget(emptyBox);

    auto* scroll = new QuietScrollArea;
    m_scroll = scroll;
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(kCardGap);
    scroll->setContent(m_list);
    column->addWidget(m_scroll, 1);
}

void NotificationsPanel::setNotifications(const QList<AppNotification>& notifications) {
    // Later, not now: a card's own close icon may be what asked for the new list.
    for (NotificationCard* c : m_cards) {
        // Hidden at once so the old card disappears before its deferred deletion.
        c->hide();
        c->deleteLater();
    }
    m_cards.clear();
    auto* list = static_cast<QVBoxLayout*>(m_list->layout());
    // Removing every layout item also drops the stretch added by the previous call; otherwise
    // stretches would pile up. Deleting a widget item leaves its widget alone.
    while (QLayoutItem* item = list->takeAt(0))
        delete item;
    for (const AppNotification& n : notifications) {
        // The id is copied into the closure so it does not depend on the caller's list staying
        // alive.
        const QString id = n.id;
        auto* card = new NotificationCard(n, [this, id] {
            if (m_actions.dismiss)
                m_actions.dismiss(id);
        });
        m_cards << card;
        list->addWidget(card);
    }
    // Keeps the cards packed at the top when the scroll area is taller than they are.
    list->addStretch(1);
    m_empty->setVisible(m_cards.isEmpty());
    m_scroll->setVisible(!m_cards.isEmpty());

    // As high as the cards need, up to the limit; beyond it the list scrolls.
    int body = m_empty->sizeHint().height();
    if (!m_cards.isEmpty()) {
        // Two cards 60 high give 8 + 120 = 128. heightForWidth is asked first, because wrapped
        // text depends on the 308-pixel inner width; it falls back to sizeHint when it returns no
        // height.
        body = kCardGap * int(m_cards.size() - 1);
        for (NotificationCard* c : m_cards) {
            const int h = c->heightForWidth(kWidth - 2 * kPad);
            body += h > 0 ? h : c->sizeHint().height();
        }
    }
    // Mirrors the layout: pointer plus top margin, the header row measured by the "Clear all"
    // button, row spacing, and the bottom margin.
    const int chrome = kPointerHeight + 12 + m_clearAll->sizeHint().height() + 8 + 12;
    // The limit covers the box below the pointer. With an 18-high header, chrome is 58 and the 128
    // above gives 186; anything past 388 is capped and the list scrolls.
    setFixedHeight(qMin(kMaxHeight + kPointerHeight, chrome + body));
}

void NotificationsPanel::paintEvent(QPaintEvent*) {
    const Palette& pal = AppTheme::dark().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box starts below the pointer strip. Half-pixel insets put the 1-pixel hairline on pixel
    // centres.
    const QRectF box = QRectF(rect()).adjusted(0.5, kPointerHeight + 0.5, -0.5, -0.5);
    Decoration d;
    d.radius = kRadius;
    // Two equal stops give the gradient decoration a flat fill.
    d.stops = {{0, pal.panel}, {1, pal.panel}};
    d.border = pal.hairline;
    d.paint(p, box);
}
