/*
 * Filters every event in the application and hands each key press aimed at the scope, or at a
 * widget inside it, to the handler, whose return value decides whether the press is consumed.
 */
#include "controls/ScopedKeyHandler.h"

#include <QApplication>
#include <QKeyEvent>

ScopedKeyHandler::ScopedKeyHandler(QWidget* scope, Handler handler)
    : QObject(scope)
    , m_scope(scope)
    , m_handler(std::move(handler)) {
    qApp->installEventFilter(this);
}

ScopedKeyHandler::~ScopedKeyHandler() {
    // Skipped once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ScopedKeyHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_scope || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver != m_scope && !m_scope->isAncestorOf(receiver))
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}
