#include "low/low.h"

#  include <outside/outside.h>
#include "low/low.h"
