/*
 * Hosts the settings dialog: a fixed-size widget whose centred frame holds the navigation column
 * and a content column. The content column has the title, the close button and a SettingsBody
 * wrapping a scroll area. The margin around the frame is room for a painted shadow, and a click
 * there closes settings. The shown tab follows AppState: each changed signal runs sync, which
 * either swaps the page through showTab or asks the current page to refresh. The body's veil
 * repaints the frame's panel at the body's position, so an entering page seems to rise out of the
 * panel.
 */
#include "features/settings/SettingsModal.h"

#include "app/AppState.h"
#include "controls/AnimatedValue.h"
#include "controls/IconButton.h"
#include "controls/PaintedText.h"
#include "controls/QuietScrollArea.h"
#include "features/settings/SettingsBody.h"
#include "features/settings/SettingsGeneralTab.h"
#include "features/settings/SettingsNavItem.h"
#include "features/settings/SettingsPrivacyTab.h"
#include "features/settings/SettingsProfileTab.h"
#include "features/settings/SettingsShortcutsTab.h"
#include "features/settings/SettingsTitle.h"
#include "features/settings/SettingsUpdatesTab.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The order of kTabs sets the navigation order and the slide direction, and places the ACCOUNT
// heading before the profile entry.
struct TabLook {
    SettingsTab tab;
    const char* label;
    OverlayIcon icon;
};

// In navigation order; the first two are settings, the rest the account's.
const TabLook kTabs[] = {
    {SettingsTab::general, "General", OverlayIcon::tune},
    {SettingsTab::shortcuts, "Shortcuts", OverlayIcon::keyboard},
    {SettingsTab::profile, "Profile", OverlayIcon::person},
    {SettingsTab::privacy, "Data & Privacy", OverlayIcon::shield},
    {SettingsTab::updates, "Updates", OverlayIcon::sync},
};

// Linear search; an unknown tab falls back to index 0, so labelFor and navItem never index past
// the table.
int indexOf(SettingsTab tab) {
    for (int i = 0; i < int(std::size(kTabs)); ++i)
        if (kTabs[i].tab == tab)
            return i;
    return 0;
}

} // namespace

SettingsModal::SettingsModal(AppState& state, Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_inputs(inputs)
    , m_inner(new QWidget(this)) {
    // The frame plus kShadowMargin on every side: 780 + 80 by 560 + 80, i.e. 860 by 640.
    setFixedSize(kWidth + 2 * kShadowMargin, kHeight + 2 * kShadowMargin);
    // Lets the shadow margin stay see-through except where paintEvent draws the shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(m_inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildNavigation());

    auto* content = new QVBoxLayout;
    content->setContentsMargins(28, 22, 20, 0);
    content->setSpacing(16);
    auto* header = new QHBoxLayout;
    m_title = new SettingsTitle(labelFor(m_state.settingsTab()));
    header->addWidget(m_title, 1);
    m_close = new IconButton(
        OverlayIcon::cross, 28, QStringLiteral("Close (Esc)"), [this] { m_state.closeSettings(); },
        true);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    content->addLayout(header);
    m_scroll = new QuietScrollArea;
    // The cards take the column's width; only the height scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new SettingsBody(m_scroll, [this](QPainter& p) {
        // The veil's painter starts at the body's origin. Shifting it by the body's position
        // inside the modal lets paintPanel draw in modal coordinates, so the veil matches the
        // panel painted underneath exactly.
        p.translate(-QPointF(m_body->mapTo(this, QPoint())));
        paintPanel(p, QRectF(frame()).adjusted(0.5, 0.5, -0.5, -0.5));
    });
    // The body ends at the frame's lower edge; its slide is clipped there.
    content->addWidget(m_body, 1);
    row->addLayout(content, 1);

    // The first tab is shown without an entry animation, and its navigation item is selected
    // directly.
    m_shownTab = m_state.settingsTab();
    m_lastIndex = indexOf(m_shownTab);
    m_page = buildPage(m_shownTab);
    m_scroll->setContent(m_page);
    for (SettingsNavItem* item : std::as_const(m_navItems))
        item->setSelected(item == navItem(m_shownTab));
    // Every state change reaches sync, whether it was a tab switch or a settings write.
    QObject::connect(&m_state, &AppState::changed, this, [this] { sync(); });
}

QString SettingsModal::labelFor(SettingsTab tab) {
    return QString::fromUtf8(kTabs[indexOf(tab)].label);
}

QList<SettingsTab> SettingsModal::tabs() {
    QList<SettingsTab> out;
    for (const TabLook& t : kTabs)
        out << t.tab;
    return out;
}

SettingsNavItem* SettingsModal::navItem(SettingsTab tab) const {
    // m_navItems is filled in kTabs order, so indexOf's index also indexes it; value returns null
    // for an index the list lacks.
    return m_navItems.value(indexOf(tab));
}

QRect SettingsModal::frame() const {
    // Centres the frame in the widget; at the fixed size its top-left is (40, 40).
    return QRect(QPoint((width() - kWidth) / 2, (height() - kHeight) / 2), QSize(kWidth, kHeight));
}

QWidget* SettingsModal::buildNavigation() {
    const AppTheme& t = AppTheme::dark();
    auto* nav = new QWidget;
    nav->setFixedWidth(kNavWidth);
    auto* column = new QVBoxLayout(nav);
    column->setContentsMargins(14, 24, 14, 18);
    column->setSpacing(2);
    auto section = [&](const char* label) {
        auto* text = new PaintedText(QString::fromLatin1(label), t.sectionLabel());
        text->setContentsMargins(10, 0, 0, 0);
        column->addWidget(text);
        column->addSpacing(6);
    };
    section("SETTINGS");
    for (const TabLook& look : kTabs) {
        // The ACCOUNT heading and an 18-pixel gap go just before the profile entry, splitting the
        // table into its two groups.
        if (look.tab == SettingsTab::profile) {
            column->addSpacing(18);
            section("ACCOUNT");
        }
        auto* item = new SettingsNavItem(look.icon, QString::fromUtf8(look.label),
                                         [this, tab = look.tab] { m_state.setSettingsTab(tab); });
        m_navItems << item;
        column->addWidget(item);
    }
    column->addStretch(1);
    auto* version = new PaintedText(QStringLiteral("Vellaro v") + kVersion,
                                    t.ui(11, {.color = t.palette.muted}));
    version->setContentsMargins(10, 0, 0, 0);
    column->addWidget(version);
    return nav;
}

SettingsPage* SettingsModal::buildPage(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return new SettingsGeneralTab(m_state, m_inputs.aiService);
    case SettingsTab::shortcuts:
        return new SettingsShortcutsTab(m_state);
    case SettingsTab::profile:
        return new SettingsProfileTab(m_state);
    case SettingsTab::privacy:
        return new SettingsPrivacyTab(m_state, m_inputs.files);
    case SettingsTab::updates:
        return new SettingsUpdatesTab;
    }
    // Reached only for a tab value outside the switch's cases.
    return new SettingsUpdatesTab;
}

void SettingsModal::sync() {
    // While settings are closed, state changes are ignored and no page is rebuilt or refreshed.
    if (!m_state.settingsOpen())
        return;
    if (m_state.settingsTab() != m_shownTab)
        showTab(m_state.settingsTab());
    else
        m_page->refresh();
}

void SettingsModal::showTab(SettingsTab tab) {
    const int index = indexOf(tab);
    // The direction comes from table order: General (0) to Updates (4) gives +1, coming back gives
    // -1, and an equal index counts as +1.
    m_lastDirection = index < m_lastIndex ? -1 : 1;
    m_lastIndex = index;
    m_shownTab = tab;
    for (SettingsNavItem* item : std::as_const(m_navItems))
        item->setSelected(item == navItem(tab));
    m_title->setText(labelFor(tab));

    // The previous tab's page goes, and with it what it held.
    delete m_bodyAnimation;
    m_page = buildPage(tab);
    m_scroll->setContent(m_page);
    // The body is first set fully in place with no veil, which is also where it stays when the
    // modal is hidden.
    m_body->setEntry(1, 0);
    if (!isVisible())
        return;
    // The slide is 2% of the body height, e.g. 9.6 pixels for a 480-pixel body; it is positive
    // (starting lower) for a later tab.
    const qreal offset = m_lastDirection * kBodySlide * m_body->height();
    m_body->setEntry(0, offset);
    // Eases t from 0 to 1 over kBodyMs with OutCubic, re-placing the body with the same offset at
    // each step.
    m_bodyAnimation = AnimatedValue::once(m_body, {kBodyMs, QEasingCurve::OutCubic}, 0, 1,
                                          [this, offset](qreal t) { m_body->setEntry(t, offset); });
}

qreal SettingsModal::bodyEntry() const {
    return m_body->entry();
}

void SettingsModal::paintPanel(QPainter& p, const QRectF& box) {
    const AppTheme& t = AppTheme::dark();
    p.setRenderHint(QPainter::Antialiasing);
    // An opaque base under the glass: the screen behind must not show through the text.
    p.setPen(Qt::NoPen);
    p.setBrush(t.palette.background);
    p.drawRoundedRect(box, 16, 16);
    Decoration look = t.glassPanel(16);
    look.border = t.palette.hairline;
    // The shadows are dropped because the veil reuses this painting inside the body; the modal
    // draws its one shadow in paintEvent before calling here.
    look.shadows.clear();
    look.paint(p, box);
}

void SettingsModal::paintEvent(QPaintEvent*) {
    const AppTheme& t = AppTheme::dark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(frame()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The shadow uses the theme's shadow colour at 150/255, about 59% opacity, around the same
    // 16-radius box.
    BoxShadow{Palette::withOpacity(t.palette.shadow, 150 / 255.0), {0, 18}, 44, -6}.paint(p, box,
                                                                                          16);
    paintPanel(p, box);
    p.setPen(QPen(t.palette.hairline, 1));
    // The divider sits on the navigation's right edge; the -0.5 puts the 1-pixel line on a pixel
    // centre so it stays crisp.
    const qreal x = frame().left() + kNavWidth - 0.5;
    p.drawLine(QPointF(x, frame().top() + 1), QPointF(x, frame().bottom()));
}

void SettingsModal::resizeEvent(QResizeEvent*) {
    // All child widgets live in m_inner, which fills exactly the frame, so none reach into the
    // shadow margin.
    m_inner->setGeometry(frame());
}

void SettingsModal::mousePressEvent(QMouseEvent* event) {
    // The room around the frame belongs to the scrim behind it.
    event->accept();
    if (!frame().contains(event->position().toPoint()))
        m_state.closeSettings();
}
