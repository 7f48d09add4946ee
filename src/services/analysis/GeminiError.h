#pragma once

#include <QString>

#include <stdexcept>

// A failure of one Gemini request, classified as the service reported it.
class GeminiError : public std::runtime_error {
public:
    enum class Kind {
        serverError,         // an error object with a message
        invalidApiKey,       // the key was rejected
        unsupportedLocation, // the service refuses this region
        timeout,             // the request's own time limit passed
        other,               // transport failures, 5xx, unreadable bodies
    };

    GeminiError(Kind kind, const QString& message)
        : std::runtime_error(kind == Kind::timeout ? std::string("GeminiTimeout")
                                                   : message.toStdString())
        , m_kind(kind)
        , m_message(message) {}

    static GeminiError timeout() {
        return GeminiError(Kind::timeout, QStringLiteral("GeminiTimeout"));
    }

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};
