#pragma once

#include <QString>

#include <stdexcept>

// A reason start-up cannot go on, in one sentence for the user ("Vellaro cannot open its data
// store at …").
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const QString& sentence)
        : std::runtime_error(sentence.toStdString())
        , m_sentence(sentence) {}
    const QString& sentence() const { return m_sentence; }

private:
    QString m_sentence;
};
