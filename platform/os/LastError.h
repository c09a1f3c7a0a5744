#pragma once
// The calling thread's last error code. Codes keep the Windows numbering, so
// the engine's checks of specific codes read the same on every platform.
#include "platform/types.h"

namespace nOs {

constexpr u32 kErrorSuccess = 0;
constexpr u32 kErrorFileNotFound = 2;
constexpr u32 kErrorPathNotFound = 3;
constexpr u32 kErrorAccessDenied = 5;
constexpr u32 kErrorInvalidHandle = 6;
constexpr u32 kErrorNotEnoughMemory = 8;
constexpr u32 kErrorFileExists = 80;
constexpr u32 kErrorInvalidParameter = 87;
constexpr u32 kErrorAlreadyExists = 183;
constexpr u32 kErrorWaitTimeout = 258;
constexpr u32 kErrorNotOwner = 288;
constexpr u32 kErrorTooManyPosts = 298;
constexpr u32 kErrorInvalidAddress = 487;
constexpr u32 kErrorIoPending = 997;

u32 lastError();
void setLastError(u32 code);

}  // namespace nOs
