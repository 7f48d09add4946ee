#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// File name to text, in snapshot order.
using FileTexts = QList<std::pair<QString, QString>>;

// A bounded snapshot of a project's most relevant text files, secrets already redacted. Built
// whole by FileService and replaced whole on every load.
struct LoadedProject {
    QStringList fileNames;
    FileTexts files;
    QString combinedText;
    int redactedCount = 0;

    bool isEmpty() const { return fileNames.isEmpty(); }
    // The stored text of a file, or an empty text when the snapshot does not hold it.
    QString text(const QString& name) const;
};
