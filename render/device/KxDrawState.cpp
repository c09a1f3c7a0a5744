#include "render/KxDrawState.h"

#include "core/KxStartupOrder.h"

KX_STARTUP_LOCKS nOs::CriticalSection kxDrawBufferMapLock;
