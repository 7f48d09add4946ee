#include "startup/AppMain.h"
