#pragma once

#include "core/Result.h"

#include <QImage>
#include <QString>

#include <optional>

// Pictures of the screen the pointer is on, as the display shows it at this moment.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Why no picture can be had here at all (no display, a desktop that does not allow it);
    // none when grabs can be tried.
    virtual std::optional<QString> unavailableReason() const = 0;
    // The screen under the pointer at full size, or why there is none. Fast: no scaling or
    // encoding here, so that it can run just before a window maps.
    virtual Result<QImage> grabScreenUnderPointer() = 0;
    // Readies what the next grab needs, off the summon's path; reads nothing of the screen.
    virtual void prepare() {}
};

// Where nothing can be grabbed: every call says why.
class NullScreenCapture final : public ScreenCapture {
public:
    explicit NullScreenCapture(QString reason)
        : m_reason(std::move(reason)) {}

    std::optional<QString> unavailableReason() const override { return m_reason; }
    Result<QImage> grabScreenUnderPointer() override { return Result<QImage>::failure(m_reason); }

private:
    QString m_reason;
};
