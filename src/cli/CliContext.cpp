#include "cli/CliCommand.h"

#include <QDir>
#include <QFileInfo>

int CliContext::fail(const QString& sentence) const {
    err << "vellaro-cli: " << sentence << "\n";
    return 1;
}

int CliContext::usageError(const QString& sentence) const {
    fail(sentence);
    return 2;
}

void CliContext::printJson(const Json& value) const {
    out << QString::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace))
        << "\n";
}

std::optional<QString> CliContext::folder(const QString& argument) const {
    const QString path = QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    if (!QFileInfo(path).isDir()) {
        fail(QStringLiteral("%1 is not a folder.").arg(argument));
        return std::nullopt;
    }
    return path;
}
