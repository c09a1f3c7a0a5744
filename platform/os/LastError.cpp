#include "platform/os/LastError.h"

namespace nOs {

namespace {
thread_local u32 tLastError = kErrorSuccess;
}

u32 lastError() { return tLastError; }

void setLastError(u32 code) { tLastError = code; }

}  // namespace nOs
