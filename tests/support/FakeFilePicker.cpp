#include "FakeFilePicker.h"

// Each answer is returned as a copy: this QCoro's co_return moves from an lvalue it is given,
// which would leave the member empty for the next call.

QCoro::Task<std::optional<QList<PickedFile>>> FakeFilePicker::pickFiles() {
    ++calls;
    co_return std::optional<QList<PickedFile>>(files);
}

QCoro::Task<std::optional<QString>> FakeFilePicker::pickFolder() {
    ++calls;
    co_return std::optional<QString>(folder);
}

QCoro::Task<std::optional<QString>> FakeFilePicker::saveFile(QString title, QString suggested) {
    ++calls;
    saveTitle = title;
    suggestedName = suggested;
    co_return std::optional<QString>(savePath);
}
