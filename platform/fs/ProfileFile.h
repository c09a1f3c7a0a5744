#pragma once
// Settings files in the Windows private-profile format ("[Section]" and
// "key=value" lines), read and written one key per call. Every call reads the
// file anew, so an edit made while the program runs is seen by the next read.
// Calls are serialised within the process, and writes also across processes
// (an advisory lock on the file); a write replaces the file in one rename, so
// the file is always either the old or the new complete text. Paths are
// engine paths (Shift-JIS, '\' separators), resolved as nFs::toHostPath does.
#include "platform/types.h"

namespace nFs {

class ProfileFile {
public:
    // Copies the key's value into out, or def (null for "") when the file,
    // section or key is missing. Blanks around the value and one pair of
    // enclosing quotes are dropped, and the text is cut to 255 bytes and to
    // size - 1, never inside a double-byte character. Returns the number of
    // bytes copied without the terminating zero (0 also for an empty value).
    // The section and key lists that Windows gives for a null section or
    // key are not offered: null reads as a missing key, and so does a path
    // that names no host file.
    static u32 readString(const char* section, const char* key, const char* def, char* out, u32 size,
                          const char* path);

    // Sets the key's value, adding the key at the end of its section, the
    // section at the end of the file, or the file when missing; a null value
    // removes the key. Every other line keeps its bytes. Refused (false) for a
    // null or malformed section or key (see ProfileText) and for a value with
    // CR or LF, so that no text can add lines of its own; false too when the
    // path names no host file or the file cannot be written. Missing folders
    // are not made.
    static bool writeString(const char* section, const char* key, const char* value, const char* path);
};

}  // namespace nFs
