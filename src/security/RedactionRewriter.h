#pragma once

#include "security/SecretRedactor.h"

#include <QStringView>

// Builds the redacted copy of a text: what lies between matches as it is, each match cut to
// what it keeps and the marker. A text without a match is never copied.
class RedactionRewriter {
public:
    explicit RedactionRewriter(const Redaction& input)
        : m_input(input)
        , m_count(input.count) {}

    // Replaces [start, end) by its first `kept` characters and the marker.
    void replace(qsizetype start, qsizetype end, qsizetype kept) {
        const QStringView text(m_input.text);
        if (m_out.isNull())
            m_out.reserve(text.size());
        m_out += text.mid(m_from, start - m_from);
        m_out += text.mid(start, std::min(end - start, kept));
        m_out += SecretRedactor::kMarker;
        ++m_count;
        m_from = end;
    }
    Redaction finish() {
        if (m_count == m_input.count)
            return m_input;
        m_out += QStringView(m_input.text).mid(m_from);
        return {m_out, m_count, false};
    }

private:
    const Redaction& m_input;
    QString m_out;
    qsizetype m_from = 0;
    int m_count;
};
