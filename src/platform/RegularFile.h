#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// Reading a file that a user named (the configuration, a picture to send) without trusting what
// the name leads to: a FIFO would block the read until some writer came, a device such as
// /dev/zero would feed it without end, a folder has no bytes. The type and size are checked on
// the opened descriptor, before any byte is read, so that the file cannot be swapped between
// the check and the read; the open itself never waits for a FIFO's writer.
namespace regularFile {

enum class Problem { missing, notRegular, tooLarge, unreadable };

struct Failure {
    Problem problem;
    QString reason; // the system's words, for `unreadable`
};

std::variant<QByteArray, Failure> read(const QString& path, qint64 maxBytes);

// The failure as the rest of a sentence about the file: "is not a regular file", "is larger
// than 1 MB", "cannot be read: Permission denied", "does not exist".
QString describe(const Failure& failure, qint64 maxBytes);

// A size limit as people say it: "1 MB", "64 KB", "100 bytes".
QString sizeText(qint64 bytes);

} // namespace regularFile
