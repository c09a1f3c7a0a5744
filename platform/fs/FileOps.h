#pragma once
// File-system operations on engine paths (see HostPath.h), with the results
// and error codes of their Windows counterparts. Each records its outcome in
// nOs::lastError (nOs::kErrorSuccess on success).
#include <string>

#include "platform/types.h"

namespace nFs {

// The entry's attribute bits (EntryInfo.h), or kInvalidAttributes.
u32 attributes(const char* enginePath);
bool exists(const char* enginePath);

// Copies a file with its permissions and last write time. The new contents
// appear whole or not at all: they are written beside the target and renamed
// over it. Without overwrite an existing target fails with nOs::kErrorFileExists;
// a read-only target, a folder or the source itself is never replaced.
bool copyFile(const char* fromPath, const char* toPath, bool overwrite);
// Renames a file or folder; an existing target is refused (nOs::kErrorAlreadyExists).
// Files also move across file systems, folders do not (nOs::kErrorNotSameDevice).
bool moveFile(const char* fromPath, const char* toPath);
// Deletes a file; folders and read-only files are refused (nOs::kErrorAccessDenied).
bool deleteFile(const char* enginePath);
// Creates one folder; nOs::kErrorAlreadyExists when the name is taken.
bool makeDirectory(const char* enginePath);

bool setCurrentDirectory(const char* enginePath);
// The process's current directory in engine form (absolute, on the pseudo-drive).
bool getCurrentDirectory(std::string& enginePath);

// Bytes free to this user on the volume that holds the path.
bool freeSpace(const char* enginePath, u64& freeBytes);
// The logical sector size of the block device under the path (512 when the
// device does not say, as for memory and network file systems); false when
// the path cannot be examined.
bool sectorSize(const char* enginePath, u32& bytesPerSector);
// Makes sectorSize answer bytesPerSector for every existing path; 0 restores
// the device's own value.
void overrideSectorSize(u32 bytesPerSector);

}  // namespace nFs
