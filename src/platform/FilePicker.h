#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// A file the user picked, with what could be read of it.
struct PickedFile {
    QString path;
    QString name;
    // The first bytes of the file (at most FilePicker::kMaxReadBytes); none when unreadable.
    std::optional<QByteArray> bytes;
    // Whether the file was longer than what was read.
    bool truncated = false;
};

// The system's file and folder pickers and the save-file dialog. A cancelled dialog gives none.
class FilePicker {
public:
    // Attached files feed a bounded snapshot; reading more of a huge file only costs time.
    static constexpr qint64 kMaxReadBytes = 1024 * 1024;

    virtual ~FilePicker() = default;

    // Any number of files of any type, read up to kMaxReadBytes each.
    virtual QCoro::Task<std::optional<QList<PickedFile>>> pickFiles() = 0;
    virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;
    // Where to write a file; the dialog carries the title and starts with suggestedName.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName) = 0;
};
