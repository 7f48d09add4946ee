#pragma once

#include "controls/OverlayIcon.h"

#include <QColor>
#include <QString>

// The colour and icon of a project audit's status: risk in red with the shield, warning in
// amber, anything else (clean) in the accent with the verified badge.
struct AuditStatusLook {
    QColor colour;
    OverlayIcon icon;

    static AuditStatusLook of(const QString& status);
};
