#include "render/device/KxDrawState.h"

#include "core/system/KxStartupOrder.h"

KX_STARTUP_LOCKS nOs::CriticalSection kxDrawBufferMapLock;
