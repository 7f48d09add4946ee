/*
 * Builds the fixed-height header row of logo mark, title, status dot, a stretch and the close
 * button, in that order. The dot's look can be changed later through setDot, which passes it
 * straight to the dot.
 */
#include "features/overlay/OverlayHeader.h"

#include "controls/IconButton.h"
#include "controls/LogoMark.h"
#include "controls/PaintedText.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>

OverlayHeader::OverlayHeader(std::optional<StatusDotLook> dot, std::function<void()> onClose,
                             QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = AppTheme::dark();
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new LogoMark(22, this));
    auto* title = new PaintedText(QStringLiteral("Vellaro"),
                                  theme.display(15, QFont::DemiBold, theme.palette.primaryText));
    title->setCursor(Qt::SizeAllCursor);
    row->addWidget(title);
    m_dot = new StatusDot(8, this);
    row->addWidget(m_dot);
    // The stretch pushes the close button to the right edge, while the logo, title and dot stay
    // packed at the left with 10 px between them.
    row->addStretch();
    m_close = new IconButton(OverlayIcon::cross, 26, QStringLiteral("Close"), std::move(onClose));
    row->addWidget(m_close);
    // The dot is made without a look and gets the constructor's optional here, so an empty
    // optional takes the same path as a later update through setDot.
    setDot(dot);
}

void OverlayHeader::setDot(const std::optional<StatusDotLook>& dot) {
    m_dot->setLook(dot);
}
