/*
 * Builds a body with the section's title in 28-point demibold at the top, held there by a stretch
 * below it.
 */
#include "features/main/SectionPlaceholder.h"

#include "overlay/PaintedText.h"
#include "theme/AppTheme.h"

#include <QVBoxLayout>

SectionPlaceholder::SectionPlaceholder(QString title, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 8, 32, 28);
    column->addWidget(new PaintedText(m_title, AppTheme::dark().display(28, QFont::DemiBold)));
    column->addStretch(1);
}
