#pragma once

#include <QColor>

// The named colours of the dark look. Screens ask for a role, never for a literal.
struct Palette {
    QColor background{QColor::fromRgba(0xFF221327)};
    QColor background2{QColor::fromRgba(0xFF321D4D)};
    QColor background3{QColor::fromRgba(0xFF45243C)};
    QColor field{QColor::fromRgba(0xFF2B1B2F)};
    QColor panel{QColor::fromRgba(0xFF3D2842)};
    QColor primaryText{QColor::fromRgba(0xFFF5E4CC)};
    QColor secondaryText{QColor::fromRgba(0xFFE8B98A)};
    QColor muted{QColor::fromRgba(0xFF9A7E66)};
    QColor hairline{QColor::fromRgba(0x26F5E4CC)};
    QColor accent{QColor::fromRgba(0xFFF46F3D)};
    QColor deepAccent{QColor::fromRgba(0xFFE06439)};
    QColor deepAccentDark{QColor::fromRgba(0xFFC85632)};
    QColor ink{QColor::fromRgba(0xFF1B0E07)};
    QColor warning{QColor::fromRgba(0xFFFFA24C)};
    QColor danger{QColor::fromRgba(0xFFE05B45)};
    QColor success{QColor::fromRgba(0xFF57A863)};
    QColor violet{QColor::fromRgba(0xFFA855F7)};
    // The curves of the welcome panel, and the dark its backdrop falls to.
    QColor sand{QColor::fromRgba(0xFFE8C9A0)};
    QColor nightfall{QColor::fromRgba(0xFF130A16)};
    // The three buttons of a window drawn in a preview: close, minimise, zoom.
    QColor windowClose{QColor::fromRgba(0xFFFF5F57)};
    QColor windowMinimise{QColor::fromRgba(0xFFFEBC2E)};
    QColor windowZoom{QColor::fromRgba(0xFF28C840)};
    // Black under shadows and scrims; white for sheens, knobs and marks laid over colour.
    QColor shadow{QColor::fromRgba(0xFF000000)};
    QColor light{QColor::fromRgba(0xFFFFFFFF)};

    // The colour at the given opacity (0..1), replacing its own.
    static QColor withOpacity(QColor color, qreal opacity) {
        color.setAlphaF(static_cast<float>(opacity));
        return color;
    }
    // Linear blend from a to b by t (0..1), alpha included.
    static QColor mix(const QColor& a, const QColor& b, qreal t);
};
