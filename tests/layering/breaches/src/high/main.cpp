#include "high/high.h"
#include <outside/outside.h>
#include "unknown/unknown.h"
