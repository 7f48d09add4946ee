#pragma once

#include <QString>

class Environment;

// Where the boxes live: $VELLARO_DATA_DIR when set, else the standard application data
// location (~/.local/share/Vellaro on Linux). Both windows and vellaro-cli resolve the same.
namespace dataDirectory {
QString resolve(const Environment& env);
}
