/*
 * Sets the system clipboard's text only under a QGuiApplication. With a plain core application, or
 * none at all, it logs a warning and returns false.
 */
#include "platform/QtClipboard.h"

#include "core/Log.h"

#include <QClipboard>
#include <QGuiApplication>

bool QtClipboard::setText(const QString& text) {
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()
                                : nullptr;
    if (!clipboard) {
        qCWarning(lcOverlay).noquote().nospace() << "no clipboard available";
        return false;
    }
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}
