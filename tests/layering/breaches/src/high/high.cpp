#include "high/high.h"
#include "outside/outside.h"
