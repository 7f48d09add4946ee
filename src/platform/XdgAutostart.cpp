/*
 * Turns launch at login on and off by writing or deleting a desktop entry in the user's autostart
 * folder. entryPath derives the location from the environment, and isEnabled only checks that a
 * file is there. setEnabled writes the entry with an Exec line built by execValue, or removes it.
 */
#include "platform/XdgAutostart.h"

#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

XdgAutostart::XdgAutostart(const Environment& environment, QString program)
    : m_environment(environment)
    , m_program(std::move(program)) {}

QString XdgAutostart::entryPath() const {
    QString config = m_environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // A relative XDG_CONFIG_HOME is treated as unset. Example: HOME=/home/u gives
    // /home/u/.config/autostart/vellaro.desktop.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = m_environment.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/vellaro.desktop");
}

bool XdgAutostart::isEnabled() const {
    return QFileInfo(entryPath()).isFile();
}

QString XdgAutostart::execValue(const QString& program) {
    // A plain path goes as it is; anything else in double quotes, with the characters that
    // quoting reserves escaped. Then, as for every value of the file, backslashes are doubled;
    // a percent sign is doubled because Exec gives it a meaning of its own.
    bool plain = !program.isEmpty();
    // Example: /usr/bin/vellaro stays as it is, while a path containing a space is wrapped in
    // double quotes.
    for (const QChar c : program)
        plain = plain && (c.isLetterOrNumber() || QStringView(u"/._+-").contains(c));
    QString value = program;
    if (!plain) {
        QString quoted;
        for (const QChar c : program) {
            if (QStringView(u"\"`$\\").contains(c))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        value = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // Example: /opt/50%/v is quoted because % is not a plain character, then its percent sign is
    // doubled, giving "/opt/50%%/v".
    return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("%%"));
}

Result<void> XdgAutostart::setEnabled(bool on) {
    const QString path = entryPath();
    // Turning off when no entry exists succeeds without touching anything.
    if (!on) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return Result<void>::failure(
                QStringLiteral("Vellaro cannot remove its login entry %1.").arg(path));
        return Result<void>::success();
    }
    const QString folder = QFileInfo(path).path();
    // The isDir check confirms that a folder, not some other kind of file, stands at that path
    // afterwards.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return Result<void>::failure(
            QStringLiteral("Vellaro cannot create the folder %1 for its login entry.").arg(folder));
    QSaveFile file(path);
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Vellaro\n"
                                        "Comment=Start Vellaro when you log in\n"
                                        "Exec=%1\n"
                                        "Icon=vellaro\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(m_program));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return Result<void>::failure(QStringLiteral("Vellaro cannot write its login entry %1: %2.")
                                         .arg(path, file.errorString()));
    return Result<void>::success();
}
