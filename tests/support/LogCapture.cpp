/*
 * Routes Qt diagnostics through collect() while a LogCapture lives. Each message is formatted as
 * it prints, appended to one process-wide list, and passed on to the handler found at
 * construction. Statics hold this state because a Qt message handler is a plain function pointer.
 */
#include "LogCapture.h"

#include "core/Log.h"

namespace {

QStringList& captured() {
    static QStringList lines;
    return lines;
}

QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    captured() << logging::formatLine(context, message);
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

} // namespace

LogCapture::LogCapture() {
    captured().clear();
    m_previous = qInstallMessageHandler(collect);
    previousHandler() = m_previous;
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    previousHandler() = nullptr;
}

const QStringList& LogCapture::lines() const {
    return captured();
}
