#pragma once

#include "platform/FilePicker.h"

// Pre-answered pickers: each call returns the answer set beforehand (none: cancelled).
class FakeFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles() override;
    QCoro::Task<std::optional<QString>> pickFolder() override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName) override;

    std::optional<QList<PickedFile>> files;
    std::optional<QString> folder;
    std::optional<QString> savePath;
    int calls = 0;
    // What the last save dialog was opened with.
    QString saveTitle;
    QString suggestedName;
};
