/*
 * Runs ScreenPicture::fromGrab on a QtConcurrent worker over the lambda's own copy of the image.
 */
#include "app/ScreenPictureEncoding.h"

#include <QtConcurrent/QtConcurrentRun>

namespace screenPictureEncoding {

QFuture<Result<ScreenPicture>> encode(const QImage& grab) {
    return QtConcurrent::run([image = grab] { return ScreenPicture::fromGrab(image); });
}

} // namespace screenPictureEncoding
