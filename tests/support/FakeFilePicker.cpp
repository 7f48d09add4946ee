#include "FakeFilePicker.h"

QCoro::Task<std::optional<QList<PickedFile>>> FakeFilePicker::pickFiles() {
    ++calls;
    co_return files;
}

QCoro::Task<std::optional<QString>> FakeFilePicker::pickFolder() {
    ++calls;
    co_return folder;
}

QCoro::Task<std::optional<QString>> FakeFilePicker::saveFile(QString) {
    ++calls;
    co_return savePath;
}
