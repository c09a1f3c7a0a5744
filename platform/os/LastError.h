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
constexpr u32 kErrorNotSameDevice = 17;
constexpr u32 kErrorNoMoreFiles = 18;
constexpr u32 kErrorGeneralFailure = 31;
constexpr u32 kErrorSharingViolation = 32;
constexpr u32 kErrorHandleEof = 38;
constexpr u32 kErrorFileExists = 80;
constexpr u32 kErrorInvalidParameter = 87;
constexpr u32 kErrorDiskFull = 112;
constexpr u32 kErrorInvalidName = 123;
constexpr u32 kErrorNegativeSeek = 131;
constexpr u32 kErrorDirectoryNotEmpty = 145;
constexpr u32 kErrorAlreadyExists = 183;
constexpr u32 kErrorFilenameTooLong = 206;
constexpr u32 kErrorWaitTimeout = 258;
constexpr u32 kErrorNotOwner = 288;
constexpr u32 kErrorTooManyPosts = 298;
constexpr u32 kErrorInvalidAddress = 487;
constexpr u32 kErrorIoPending = 997;
constexpr u32 kErrorIoDevice = 1117;

u32 lastError();
void setLastError(u32 code);

}  // namespace nOs
