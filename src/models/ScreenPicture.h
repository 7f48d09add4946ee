#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;

// A picture of the screen as it goes to the model: encoded bytes (PNG or JPEG), their MIME
// type and the pixel size. It lives in memory only: history, traces and logs keep whether one
// was sent and its size, never the bytes.
struct ScreenPicture {
    static constexpr int kMaxLongSide = 1280;
    static constexpr qsizetype kMaxFileBytes = 10 * 1024 * 1024;

    QByteArray data;
    QString mimeType; // "image/png" | "image/jpeg"
    QSize size;

    // A grab of the screen, scaled down to at most kMaxLongSide on its long side and encoded
    // as PNG. Refused when there is nothing to see: no pixels, or every sampled pixel black
    // (what a grab the display server would not give looks like).
    static Result<ScreenPicture> fromGrab(const QImage& grab);
    // An image file's bytes, kept as they are: PNG or JPEG (told by their content, not a
    // name), at most kMaxFileBytes, and decodable.
    static Result<ScreenPicture> fromEncoded(const QByteArray& bytes);

    bool operator==(const ScreenPicture&) const = default;
};
