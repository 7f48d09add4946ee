/*
 * Builds the fixed-width column from top to bottom: the logo, one section item per table entry, a
 * stretch, then the new-analysis pill and the settings item at the bottom. Clicks leave through
 * the Actions callbacks, and each click is skipped when its callback is empty. The highlight comes
 * in only through setCurrent.
 */
#include "features/main/Sidebar.h"

#include "controls/LogoMark.h"
#include "features/main/SidebarItem.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QVBoxLayout>

Sidebar::Sidebar(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    // The 1-pixel right margin keeps the items clear of the hairline that paintEvent draws in the
    // last pixel column.
    column->setContentsMargins(0, 20, 1, 18);
    column->setSpacing(10);
    column->addWidget(new LogoMark(26), 0, Qt::AlignHCenter);
    column->addSpacing(18);

    struct Section {
        ShellSection section;
        OverlayIcon icon;
        const char* tooltip;
    };
    // An item's position in this table doubles as the section's integer value in setCurrent and
    // sectionItem, so this order must follow ShellSection's values.
    const Section sections[] = {
        {ShellSection::home, OverlayIcon::home, "Home"},
        {ShellSection::history, OverlayIcon::history, "History"},
        {ShellSection::templates, OverlayIcon::bolt, "Quick Templates"},
    };
    for (const Section& s : sections) {
        // The section is copied out so the lambda captures a value, not a reference into the local
        // table.
        const ShellSection section = s.section;
        auto* item = new SidebarItem(s.icon, QString::fromUtf8(s.tooltip),
                                     SidebarItem::Kind::section, [this, section] {
                                         if (m_actions.selectSection)
                                             m_actions.selectSection(section);
                                     });
        m_sections << item;
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    m_newAnalysis = new SidebarItem(OverlayIcon::add, QStringLiteral("New analysis"),
                                    SidebarItem::Kind::pill, [this] {
                                        if (m_actions.newAnalysis)
                                            m_actions.newAnalysis();
                                    });
    column->addWidget(m_newAnalysis, 0, Qt::AlignHCenter);
    m_settings = new SidebarItem(OverlayIcon::gear, QStringLiteral("Settings"),
                                 SidebarItem::Kind::plain, [this] {
                                     if (m_actions.openSettings)
                                         m_actions.openSettings();
                                 });
    column->addWidget(m_settings, 0, Qt::AlignHCenter);
}

// Only the item whose index equals the section's value is marked; a value outside the list clears
// every item.
void Sidebar::setCurrent(ShellSection section) {
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections[i]->setCurrent(i == int(section));
}

// QList::value returns null for an index outside the list instead of failing.
SidebarItem* Sidebar::sectionItem(ShellSection section) const {
    return m_sections.value(int(section));
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(AppTheme::dark().palette.hairline);
    p.drawLine(width() - 1, 0, width() - 1, height());
}
