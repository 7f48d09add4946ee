/*
 * Declares the quality check's status enum, its names, and the report. The report keeps passes,
 * warnings and failures in three separate lists and derives its status and summary from them.
 */
#pragma once

#include "core/EnumNames.h"

#include <QString>
#include <QStringList>

enum class ResponseQualityStatus { passed, warning, failed };

template <>
struct EnumNames<ResponseQualityStatus> : enumNames::Names<"passed", "warning", "failed"> {};

// The local quality check's notes on a draft, in the order the rules ran.
class ResponseQualityReport {
public:
    ResponseQualityReport(QStringList passes, QStringList warnings, QStringList failures);

    // Any failure makes the status failed, whatever the warnings; no failures and no warnings is
    // passed, even with no passes.
    ResponseQualityStatus status() const;
    QString statusName() const { return enumNames::name(status()); }
    const QStringList& passes() const { return m_passes; }
    const QStringList& warnings() const { return m_warnings; }
    const QStringList& failures() const { return m_failures; }
    QString summary() const;

private:
    QStringList m_passes;
    QStringList m_warnings;
    QStringList m_failures;
};
