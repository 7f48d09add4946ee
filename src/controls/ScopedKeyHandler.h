#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

// Sees every key press meant for a widget or any widget inside it before the receiver does,
// so a screen's own keys work whichever child has the focus. The handler returns true to
// consume the key. It goes away with the scope.
class ScopedKeyHandler : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent*)>;

    ScopedKeyHandler(QWidget* scope, Handler handler);
    ~ScopedKeyHandler() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_scope;
    Handler m_handler;
};
