#pragma once

class AppState;

// Paints the overlay's composer once, off screen, from the main window's state: the shadows,
// glyphs and gradients of its first frame are then made and cached before the first summon,
// which costs what a later one does. Nothing is shown and no window is created.
void warmUpOverlayPaint(AppState& state);
