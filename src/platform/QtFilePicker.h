#pragma once

#include "platform/FilePicker.h"

#include <QPointer>
#include <QWidget>

// The pickers as Qt file dialogs, opened window-modal over the given window and awaited
// without a nested event loop.
class QtFilePicker final : public FilePicker {
public:
    explicit QtFilePicker(QWidget* window = nullptr);

    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles() override;
    QCoro::Task<std::optional<QString>> pickFolder() override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName) override;

    // Reads the first kMaxReadBytes of a file; none when it cannot be opened or read.
    static PickedFile readPicked(const QString& path);

private:
    QPointer<QWidget> m_window;
};
