#include "app/unit/KxUnitDrawHooks.h"

constinit KxUnitDrawHooks kxUnitDrawHooks{};
constinit KxUnitCacheHooks kxUnitCacheHooks{};
