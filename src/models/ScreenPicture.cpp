#include "models/ScreenPicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// Formats the model takes, told by their first bytes.
QString mimeTypeOf(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QStringLiteral("image/jpeg");
    return {};
}

// A grab that failed comes back all black; a real screen almost never is, down to the pixel.
bool looksBlank(const QImage& image) {
    constexpr int kSteps = 32;
    for (int y = 0; y < kSteps; ++y) {
        for (int x = 0; x < kSteps; ++x) {
            const QRgb p = image.pixel(x * (image.width() - 1) / (kSteps - 1),
                                       y * (image.height() - 1) / (kSteps - 1));
            if ((p & 0xFFFFFF) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

Result<ScreenPicture> ScreenPicture::fromGrab(const QImage& grab) {
    using R = Result<ScreenPicture>;
    if (grab.isNull() || grab.width() < 1 || grab.height() < 1)
        return R::failure(QStringLiteral("The screen gave no picture."));
    QImage image = grab;
    if (std::max(image.width(), image.height()) > kMaxLongSide)
        image =
            image.scaled(kMaxLongSide, kMaxLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (looksBlank(image))
        return R::failure(QStringLiteral("The screen came back black."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Without the alpha channel: the screen has none, and the file is smaller.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG"))
        return R::failure(QStringLiteral("The screen picture could not be encoded."));
    return ScreenPicture{bytes, QStringLiteral("image/png"), image.size()};
}

Result<ScreenPicture> ScreenPicture::fromEncoded(const QByteArray& bytes) {
    using R = Result<ScreenPicture>;
    if (bytes.isEmpty())
        return R::failure(QStringLiteral("The image file is empty."));
    if (bytes.size() > kMaxFileBytes)
        return R::failure(QStringLiteral("The image file is larger than 10 MB."));
    const QString mime = mimeTypeOf(bytes);
    if (mime.isEmpty())
        return R::failure(QStringLiteral("The file is not a PNG or JPEG image."));
    const bool png = mime == QLatin1String("image/png");
    const QString unreadable = QStringLiteral("The image file cannot be read as a ") +
                               (png ? QStringLiteral("PNG") : QStringLiteral("JPEG")) +
                               QStringLiteral(" image.");
    // A PNG cut short is told here: the decoder would complain on standard error first.
    if (png && bytes.lastIndexOf("IEND") < 0)
        return R::failure(unreadable);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    // The header could claim any size; a picture this large is no screen.
    reader.setAllocationLimit(512);
    const QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return R::failure(
            QStringLiteral("The image file cannot be read as a ") +
            (mime == QLatin1String("image/png") ? QStringLiteral("PNG") : QStringLiteral("JPEG")) +
            QStringLiteral(" image."));
    return ScreenPicture{bytes, mime, image.size()};
}
