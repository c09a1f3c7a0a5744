#pragma once
// errno values mapped onto the Windows-numbered codes of platform/os/LastError.h.
// Path operations record their error in nOs::lastError; files and searches keep
// their own.
#include <string>

#include "platform/os/LastError.h"
#include "platform/types.h"

namespace nFs {


u32 errorFromErrno(int errnoValue);
// As errorFromErrno, but a missing entry is told apart as Windows does: "file
// not found" when its folder exists, "path not found" when the folder is missing.
u32 errorForPath(int errnoValue, const std::string& hostPath);

}  // namespace nFs
