/*
 * Tests for how ScreenPicture turns a screen grab or an image file into encoded bytes with a MIME
 * type and size, and for QtScreenCapture's limit on screen size. Grabs are scaled down so the long
 * side is at most 1280, re-encoded as PNG, and refused when empty or blank. Image files are kept
 * byte for byte when they are PNG or JPEG within kMaxFileBytes. Otherwise they are refused with a
 * message that names the reason.
 */
#include "models/ScreenPicture.h"
#include "platform/QtScreenCapture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// RGB32 with a uniform fill lets a single pixel read check the colour after scaling and encoding.
QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Encodes through an in-memory buffer. If the format has no writer the result stays empty, which
// the JPEG test guards against.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decoded(const ScreenPicture& picture) {
    return QImage::fromData(picture.data);
}

} // namespace

TEST(ScreenPicture, GrabsAreScaledToTheLongSideAndSentAsPng) {
    struct Case {
        QSize grab;
        QSize sent;
    };
    // 1920x1080 scales by 2/3 to 1280x720, and portrait screens scale the height instead. 800x600
    // and 1x1 are already within the limit and stay unchanged. 5000x10 becomes 1280 by 2.56, which
    // ends up as 2.
    for (const Case& c : {Case{{1920, 1080}, {1280, 720}}, Case{{7680, 4320}, {1280, 720}},
                          Case{{1080, 1920}, {720, 1280}}, Case{{800, 600}, {800, 600}},
                          Case{{1, 1}, {1, 1}}, Case{{5000, 10}, {1280, 2}}}) {
        QImage grab = filled(c.grab, QColor(30, 60, 90));
        const auto picture = ScreenPicture::fromGrab(grab);
        ASSERT_TRUE(picture) << c.grab.width() << "x" << c.grab.height();
        EXPECT_EQ(picture->mimeType, "image/png");
        EXPECT_EQ(picture->size, c.sent);
        const QImage back = decoded(*picture);
        EXPECT_EQ(back.size(), c.sent);
        // A uniform fill keeps its exact colour after scaling and PNG encoding, so pixel (0,0)
        // checks the round trip.
        EXPECT_EQ(back.pixelColor(0, 0), QColor(30, 60, 90));
    }
}

TEST(ScreenPicture, ABlankOrEmptyGrabIsNoPicture) {
    // A null image and a zero-size image give no picture, and an all-black grab is treated as
    // blank too.
    EXPECT_FALSE(ScreenPicture::fromGrab(QImage()));
    EXPECT_FALSE(ScreenPicture::fromGrab(QImage(QSize(0, 0), QImage::Format_RGB32)));
    EXPECT_FALSE(ScreenPicture::fromGrab(filled({1920, 1080}, Qt::black)));
    // One lit pixel where the sampling looks is a picture.
    QImage almost = filled({64, 64}, Qt::black);
    // Lighting pixel (0,0) alone is enough for the 64x64 grab to count as a picture.
    almost.setPixelColor(0, 0, Qt::white);
    EXPECT_TRUE(ScreenPicture::fromGrab(almost));
}

TEST(ScreenPicture, ImageFilesAreKeptAsTheyAreOrRefused) {
    const QImage image = filled({300, 200}, QColor(200, 10, 10));
    const QByteArray png = encoded(image, "PNG");
    const QByteArray jpeg = encoded(image, "JPEG");
    // The JPEG cases depend on a JPEG writer being available.
    ASSERT_FALSE(jpeg.isEmpty()) << "no JPEG writer";

    const auto fromPng = ScreenPicture::fromEncoded(png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->mimeType, "image/png");
    EXPECT_EQ(fromPng->size, QSize(300, 200));
    // A valid PNG file is returned unchanged rather than re-encoded.
    EXPECT_EQ(fromPng->data, png);
    const auto fromJpeg = ScreenPicture::fromEncoded(jpeg);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->mimeType, "image/jpeg");
    EXPECT_EQ(fromJpeg->size, QSize(300, 200));

    struct Refusal {
        QByteArray bytes;
        const char* error;
    };
    QByteArray huge = png;
    // A valid PNG with kMaxFileBytes of padding appended is over the size limit while its header
    // still reads as PNG.
    huge.append(QByteArray(ScreenPicture::kMaxFileBytes, '\0'));
    QByteArray gif("GIF89a");
    gif.append(QByteArray(64, '\1'));
    // Each refusal has its own message. Empty input, text and GIF signatures are refused as not
    // PNG or JPEG. A truncated PNG and a JPEG header followed by junk are refused as unreadable in
    // their format.
    for (const Refusal& r :
         {Refusal{{}, "The image file is empty."},
          Refusal{"just some text, no picture\n", "The file is not a PNG or JPEG image."},
          Refusal{gif, "The file is not a PNG or JPEG image."},
          Refusal{png.left(40), "The image file cannot be read as a PNG image."},
          Refusal{jpeg.left(3) + QByteArray(200, 'x'),
                  "The image file cannot be read as a JPEG image."},
          Refusal{huge, "The image file is larger than 10 MB."}}) {
        const auto refused = ScreenPicture::fromEncoded(r.bytes);
        ASSERT_FALSE(refused) << r.error;
        EXPECT_EQ(refused.error(), QLatin1String(r.error));
    }
}

TEST(ScreenCapture, ScreensBeyondFourKAreNotGrabbed) {
    EXPECT_TRUE(QtScreenCapture::withinGrabLimit({1920, 1080}));
    EXPECT_TRUE(QtScreenCapture::withinGrabLimit({3840, 2160}));
    // The pixel counts are 3840x2160 = 8,294,400, 5120x1440 = 7,372,800 and 5120x2880 =
    // 14,745,600. So a wide screen within the 4K area passes, while the 5K screen fails despite
    // having the same width as the ultrawide pair.
    EXPECT_TRUE(QtScreenCapture::withinGrabLimit({5120, 1440})); // an ultrawide pair
    EXPECT_FALSE(QtScreenCapture::withinGrabLimit({5120, 2880}));
    EXPECT_FALSE(QtScreenCapture::withinGrabLimit({7680, 4320}));
}
