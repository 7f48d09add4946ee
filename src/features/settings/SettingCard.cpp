/*
 * Builds one settings row: a horizontal layout whose stretching text column holds a title row
 * (title, optional pill tag, trailing stretch) above a description, with the caller's control
 * pinned to the right and vertically centred. The description label and the text column stay as
 * members. setDescription can then change the text later and show or hide it, and addBelow can
 * append widgets under it, each after an 8-pixel gap.
 */
#include "features/settings/SettingCard.h"

#include "controls/PaintedText.h"
#include "controls/PillTag.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingCard::SettingCard(QString title, QString description, QWidget* control, QString tag,
                         QWidget* parent)
    : CardFrame(parent)
    , m_title(std::move(title))
    , m_control(control) {
    const AppTheme& t = AppTheme::dark();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(16);
    m_text = new QVBoxLayout;
    m_text->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new PaintedText(m_title, t.ui(14, {.weight = QFont::DemiBold})));
    if (!tag.isEmpty())
        titleRow->addWidget(new PillTag(tag, false));
    titleRow->addStretch(1);
    m_text->addLayout(titleRow);
    m_description = new PaintedText(description, t.ui(12.5, {.color = t.palette.secondaryText}), 0);
    // An empty description is hidden so it takes no vertical space; setDescription applies the
    // same rule on every change.
    m_description->setVisible(!description.isEmpty());
    m_text->addWidget(m_description);
    row->addLayout(m_text, 1);
    if (m_control)
        row->addWidget(m_control, 0, Qt::AlignVCenter | Qt::AlignRight);
}

QString SettingCard::description() const {
    return m_description->text();
}

void SettingCard::setDescription(const QString& description) {
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

void SettingCard::addBelow(QWidget* widget) {
    m_text->addSpacing(8);
    m_text->addWidget(widget);
}
