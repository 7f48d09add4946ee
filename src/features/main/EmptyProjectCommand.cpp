/*
 * Lays out a 40 px folder tile beside a muted "No project linked yet" label that takes the rest of
 * the width, vertically centred.
 */
#include "features/main/EmptyProjectCommand.h"

#include "controls/PaintedText.h"
#include "features/main/IconTile.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>

EmptyProjectCommand::EmptyProjectCommand(QWidget* parent)
    : QWidget(parent) {
    const AppTheme& t = AppTheme::dark();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconTile(OverlayIcon::folder, 40));
    row->addWidget(new PaintedText(QStringLiteral("No project linked yet"),
                                   t.ui(12, {.color = t.palette.muted})),
                   1, Qt::AlignVCenter);
}
