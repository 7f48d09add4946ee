/*
 * Shows Qt file dialogs for attaching files, choosing a folder and saving a file. Each picker
 * method sets up its dialog and hands it to run(), which opens it window-modal and awaits
 * finished. The dialog is then deleted later through DialogDeleter. Attached files are read by
 * readPicked, up to kMaxReadBytes each.
 */
#include "platform/QtFilePicker.h"

#include "core/Log.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace {

struct DialogDeleter {
    // deleteLater rather than delete, because the dialog is released while its finished signal may
    // still be emitting.
    void operator()(QFileDialog* dialog) const { dialog->deleteLater(); }
};
using DialogPtr = std::unique_ptr<QFileDialog, DialogDeleter>;

// Opens the dialog and waits for its answer; the selected paths, or none when cancelled.
QCoro::Task<std::optional<QStringList>> run(DialogPtr dialog) {
    QFileDialog* raw = dialog.get();
    raw->setWindowModality(Qt::WindowModal);
    raw->open();
    const int result = co_await qCoro(raw, &QDialog::finished);
    // A rejected dialog and an accepted one with no selection both give none.
    if (result != QDialog::Accepted || raw->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return raw->selectedFiles();
}

QString startDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

} // namespace

QtFilePicker::QtFilePicker(QWidget* window)
    : m_window(window) {}

PickedFile QtFilePicker::readPicked(const QString& path) {
    PickedFile picked{path, QFileInfo(path).fileName(), std::nullopt, false};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcOverlay).noquote().nospace() << "picked file could not be opened";
        return picked;
    }
    QByteArray bytes = file.read(kMaxReadBytes);
    // Only a read error leaves bytes as none; an empty file still yields empty bytes.
    if (bytes.isNull() && file.error() != QFileDevice::NoError)
        return picked;
    // If the file is not at its end after kMaxReadBytes, it was longer: truncated is set and only
    // the first part is kept.
    picked.truncated = !file.atEnd();
    picked.bytes = std::move(bytes);
    return picked;
}

QCoro::Task<std::optional<QList<PickedFile>>> QtFilePicker::pickFiles() {
    DialogPtr dialog(new QFileDialog(m_window, QStringLiteral("Attach files"), startDirectory()));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    const auto paths = co_await run(std::move(dialog));
    if (!paths)
        co_return std::nullopt;
    QList<PickedFile> files;
    for (const QString& path : *paths)
        files.append(readPicked(path));
    co_return files;
}

QCoro::Task<std::optional<QString>> QtFilePicker::pickFolder() {
    DialogPtr dialog(
        new QFileDialog(m_window, QStringLiteral("Choose project folder"), startDirectory()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    const auto paths = co_await run(std::move(dialog));
    if (!paths)
        co_return std::nullopt;
    co_return paths->first();
}

QCoro::Task<std::optional<QString>> QtFilePicker::saveFile(QString title, QString suggestedName) {
    DialogPtr dialog(
        new QFileDialog(m_window, title, startDirectory() + QLatin1Char('/') + suggestedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const auto paths = co_await run(std::move(dialog));
    if (!paths)
        co_return std::nullopt;
    co_return paths->first();
}
