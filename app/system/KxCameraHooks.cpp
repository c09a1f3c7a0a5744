#include "app/system/KxCameraHooks.h"

constinit KxCameraHooks kxCameraHooks{};
