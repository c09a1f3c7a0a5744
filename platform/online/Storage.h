#pragma once
// The platform library's file storage, as a local stand-in: a flat folder of
// named files, "remote/" under the profile's root folder. Names are flat,
// case-sensitive ASCII of 1 to 259 bytes; a name with "/", "\", "..", a
// leading ".", a control byte or a byte above 0x7E is refused, so nothing
// outside the folder is reached. A write replaces the file whole (through a
// scratch file "." + name + ".tmp", which no valid name can be) or not at all;
// scratch files are never reported as files, and init removes leftovers.
// Every call may come from any thread: one lock serialises the file work.
#include "platform/types.h"

namespace nOnline {

class CloudFiles {
public:
    // False, with the old file kept, for a refused name, a write past the
    // quota, a full disk or any other failure.
    bool write(const char* name, const void* data, u32 size);
    // The bytes read into buffer (at most capacity): 0 when missing or unreadable.
    s32 read(const char* name, void* buffer, u32 capacity);
    bool exists(const char* name);
    // 0 when missing.
    s32 size(const char* name);
    bool remove(const char* name);
    // The quota and what the files leave of it.
    bool quota(u64* total, u64* available);
    bool cloudForAccount();
    bool cloudForApp();
};

// The storage while the library runs and has one, else null.
CloudFiles* files();
// The account's data folder: the profile's root folder, with a closing "/".
// False when it does not fit or the library does not run.
bool dataFolder(char* out, u32 capacity);
bool isValidStorageName(const char* name);

// Removes scratch files a killed writer left; init calls it.
void removeStorageLeftovers();

// ---- Profile values ----
// The root folder; null goes back to the default ($KX_PLATFORM_ROOT, else
// $XDG_DATA_HOME or ~/.local/share, then "kx/platform/<user id>").
void setProfileRoot(const char* hostPath);
// Bytes free to this user on the volume of the profile's root folder (its
// nearest existing ancestor before the first write); false when none can be
// examined.
bool profileFreeSpace(u64& freeBytes);
// Bytes all files may take together; 0 goes back to the default (1 GiB).
void setStorageQuota(u64 bytes);
// Both on by default; only reported.
void setCloudFlags(bool forAccount, bool forApp);

// ---- Hooks for tests ----
// No storage at all, as after a failed start.
void setStorageMissing(bool missing);
void failNextWrite();
void failNextRead();
// "scratch-written", "scratch-synced" or "renamed": the next write kills its
// own process there. Null or any other text clears it.
void setCrashPoint(const char* point);

}  // namespace nOnline
