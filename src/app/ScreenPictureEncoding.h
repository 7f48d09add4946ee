#pragma once

#include "models/ScreenPicture.h"

#include <QFuture>
#include <QImage>

namespace screenPictureEncoding {

// ScreenPicture::fromGrab on a worker thread, to be awaited: scaling and encoding take longer
// than a frame, and the overlay is up and taking keys meanwhile.
QFuture<Result<ScreenPicture>> encode(const QImage& grab);

} // namespace screenPictureEncoding
