#include "core/KxFileHooks.h"

constinit KxFileHooks kxFileAddOnHooks{};
