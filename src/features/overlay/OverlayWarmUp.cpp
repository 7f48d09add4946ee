/*
 * Renders a throwaway OverlayRoot at the input view's size into a transparent image, which is then
 * discarded.
 */
#include "features/overlay/OverlayWarmUp.h"

#include "core/Log.h"
#include "features/overlay/OverlayRoot.h"
#include "features/overlay/OverlayWindowApp.h"

#include <QImage>

void warmUpOverlayPaint(AppState& state) {
    const QSize size = OverlayWindowApp::sizeFor(OverlayView::input);
    // Empty operations, no platform and no close action: with no window manager the root sets no
    // window shape, and it is given no screen capture.
    OverlayRoot composer(state, OverlayOperations{}, OverlayRoot::Platform{}, {});
    composer.resize(size);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    composer.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    qCDebug(lcOverlay).noquote().nospace() << "composer painted ahead";
}
