/*
 * Builds the user-facing sentences for an analysis that stopped: a fixed generic one, one per
 * model failure type, and one for the local rate limit that tells the user how long to wait. The
 * rate-limit sentence picks its wording from the wait: seconds for a wait up to a minute,
 * otherwise a clock time with an optional "tomorrow".
 */
#include "services/analysis/FailureMessage.h"

#include "security/RateLimiter.h"

namespace failureMessage {

QString generic() {
    return QStringLiteral("Something went wrong \u2014 try again in a moment.");
}

// `model` is used only in the model-not-found sentence.
QString forFailure(FailureType failure, const QString& model) {
    switch (failure) {
    case FailureType::networkTimeout:
        return QStringLiteral(
            "This is taking longer than usual \u2014 check your connection and try again.");
    case FailureType::rateLimited:
        return QStringLiteral("Gemini is out of quota or credits right now \u2014 switch on mock "
                              "mode or update billing, then try again.");
    case FailureType::invalidResponse:
        return QStringLiteral("Something went sideways reading the result \u2014 try again.");
    case FailureType::noApiKey:
        return QStringLiteral("Vellaro isn't fully set up yet \u2014 check settings.");
    case FailureType::keyRefused:
        return QStringLiteral("Gemini refused the API key \u2014 check the key in settings.");
    case FailureType::modelNotFound:
        return QStringLiteral(
                   "Gemini can't find the model %1 \u2014 choose another model in settings.")
            .arg(model);
    case FailureType::badRequest:
        return QStringLiteral("Gemini couldn't accept this request \u2014 try a shorter request "
                              "or fewer files.");
    case FailureType::serverError:
        return QStringLiteral(
            "Gemini is having trouble right now \u2014 try again in a few minutes.");
    case FailureType::networkUnreachable:
        return QStringLiteral(
            "Vellaro can't reach Gemini \u2014 check your internet connection and try again.");
    case FailureType::unsupportedLocation:
        return QStringLiteral("Gemini isn't available in your region \u2014 switch on mock mode "
                              "to keep working.");
    case FailureType::unknown:
        break;
    }
    // `unknown`, and any value outside the listed enumerators, gets the generic sentence.
    return generic();
}

QString forRateLimit(const LocalDateTime& allowedAt, const LocalDateTime& now) {
    const qint64 micros = allowedAt.microsSinceEpoch() - now.microsSinceEpoch();
    // The wait is rounded up to whole seconds and is never below one: 1.2 s gives 2, and a time
    // already passed gives 1.
    const qint64 seconds = std::max<qint64>(1, (micros + 999'999) / 1'000'000);
    // A wait of up to 60 seconds is read as the per-minute limit; a longer one is read as the
    // per-day limit.
    if (seconds <= 60)
        return QStringLiteral(
                   "Vellaro runs at most %1 analyses a minute \u2014 try again in %2 %3.")
            .arg(RateLimiter::kPerMinute)
            .arg(seconds)
            .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
    const QString time = allowedAt.toQDateTime().toString(QStringLiteral("HH:mm"));
    // The "%2" argument carries its own trailing space, so the text reads "try again tomorrow at
    // 09:00" or "try again at 09:00".
    return QStringLiteral("Vellaro runs at most %1 analyses a day \u2014 try again %2at %3.")
        .arg(RateLimiter::kPerDay)
        .arg(now.daysTo(allowedAt) > 0 ? QStringLiteral("tomorrow ") : QString())
        .arg(time);
}

} // namespace failureMessage
