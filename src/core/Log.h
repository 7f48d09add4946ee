#pragma once

#include <QDebug>

// Diagnostic lines go to the debug console only, each with its area prefix ("[overlay] ").
// Never pass a key, a password, a prompt or file content to these.
#define VLOG(area) qDebug().noquote().nospace() << "[" area "] "
