#include "app/AppMain.h"
