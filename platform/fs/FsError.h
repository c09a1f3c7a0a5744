#pragma once
// Error codes of the file layer. They keep the Windows numbering because the
// engine records and reports them as such; errno values are mapped onto them
// where a call fails.
#include <string>

#include "platform/types.h"

namespace nFs {

constexpr u32 kErrorNone = 0;
constexpr u32 kErrorFileNotFound = 2;
constexpr u32 kErrorPathNotFound = 3;
constexpr u32 kErrorAccessDenied = 5;
constexpr u32 kErrorInvalidHandle = 6;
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
constexpr u32 kErrorIoPending = 997;
constexpr u32 kErrorIoDevice = 1117;

// The last error of this thread's path operations (path conversion, exists,
// copy, move, delete, folders, current directory, volume queries). Files and
// searches keep their own.
u32 lastError();
void setLastError(u32 error);

u32 errorFromErrno(int errnoValue);
// As errorFromErrno, but a missing entry is told apart as Windows does: "file
// not found" when its folder exists, "path not found" when the folder is missing.
u32 errorForPath(int errnoValue, const std::string& hostPath);

}  // namespace nFs
