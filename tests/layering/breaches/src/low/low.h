#pragma once

#include <string>

#include "high/high.h"
// #include "high/high.h" is a comment, not an include
