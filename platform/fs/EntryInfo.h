#pragma once
// What the file layer tells about one directory entry, in the Windows terms
// the engine expects: attribute bits with the Windows values, a 64-bit size,
// and times as seconds since 1970 (UTC).
#include <string>
#include <string_view>

#include "platform/types.h"

namespace nFs {

constexpr u32 kAttributeReadOnly = 0x01;   // no write permission bit at all
constexpr u32 kAttributeHidden = 0x02;     // name begins with '.' ("." and ".." excepted)
constexpr u32 kAttributeDirectory = 0x10;
constexpr u32 kAttributeNormal = 0x80;     // none of the others
constexpr u32 kInvalidAttributes = 0xFFFFFFFFu;

struct EntryInfo {
    std::string name;  // Shift-JIS, without its folder
    u64 size = 0;      // 0 for folders
    u32 attributes = 0;
    s64 creation = 0;  // the birth time where the file system keeps one, else the change time
    s64 lastAccess = 0;
    s64 lastWrite = 0;
};

// Fills everything but the name from the entry at hostPath (links followed);
// false with errno set when it cannot be examined. name (UTF-8) decides the
// hidden attribute.
bool readEntryInfo(const std::string& hostPath, std::string_view name, EntryInfo& info);

// The local wall-clock time of utcSeconds, read back as if it were local
// standard time (daylight saving ignored), as the engine's file times are.
s64 localStandardSeconds(s64 utcSeconds);

}  // namespace nFs
