#include "core/io/KxFileHooks.h"

constinit KxFileHooks kxFileAddOnHooks{};
