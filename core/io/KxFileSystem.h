#pragma once
// File-system operations on engine paths (core/KxPath.h), the engine's
// current directory and file times. Every operation that reaches the system
// records the system's error code in the file layer's last error, a
// diagnostic value (Windows numbering, platform/os/LastError.h).
#include "platform/types.h"

// Whether an entry exists at the screened path.
bool kxFileExists(const char* path);
// Copies a file, replacing an existing target.
bool kxCopyFile(const char* fromPath, const char* toPath);
// Renames a file or folder; an existing target is not replaced.
bool kxMoveFile(const char* fromPath, const char* toPath);
bool kxDeleteFile(const char* path);
// Creates one folder; false when the path exists already or the folder
// cannot be made.
bool kxCreateDirectory(const char* path);
// Creates every missing folder of the path's directory part (the path is
// taken as naming a file). Failures are recorded only; always true.
bool kxCreateDirectories(const char* path);

// Sets the process's current directory and takes the path as the engine's
// current directory, which relative paths are joined to. The engine's takes
// the path even when the system refuses it; a path too long for it changes
// neither. True when the system accepted the directory.
bool kxSetCurrentDirectory(const char* path);
// The engine's current directory; empty until one is set.
const char* kxGetCurrentDirectory();

// A host file time (seconds since 1970, UTC) as the engine keeps file times:
// the local wall-clock time read as local standard time. Returns out.
s64* kxFileTimeToTime(s64* out, s64 hostSeconds);

// The error code of the latest path operation of any thread.
u32 kxGetFileLastError();
void kxSetFileLastError(u32 code);
