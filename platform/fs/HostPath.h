#pragma once
// The one place where engine paths become host paths and back.
//
// Engine paths are 8-bit Shift-JIS text with '\' separators ('/' is accepted
// too) of at most 259 characters. A path is turned into UTF-8 first and only
// then split at separators, so that a two-byte character whose second byte is
// 0x5C (the backslash code, as in "\x95\x5C") stays part of its name.
//
// Absolute host paths are shown to the engine on a pseudo-drive: "Z:\" is the
// host root, so "/home/u/game" is "Z:\home\u\game". The engine then treats them
// as absolute by its own rule for drive paths, and "Z:\home\u\game" maps back
// unchanged. A path that starts with a single '\' is rooted on the same drive.
// Other drive letters and network paths ("\\server\share") name nothing on the
// host and are refused.
//
// Names are matched as Windows matches them: the path is used as given when it
// exists; otherwise each component is looked up without regard to case. The
// components that match nothing stay as given, so the same result serves a
// file about to be created (its folders resolved, its own name new) and lets
// the system call that follows report a missing file or folder.
#include <string>
#include <string_view>

#include "platform/types.h"

namespace nFs {

constexpr u32 kMaxEnginePath = 259;

// False, with nFs::lastError set, for a null, empty or over-long path, text
// that is not Shift-JIS, a character Windows forbids in names, or a drive or
// network path that has no host counterpart.
bool toHostPath(const char* enginePath, std::string& hostPath);

// The engine's form of a host path (absolute ones on the pseudo-drive). False
// when the path cannot be written in Shift-JIS, holds a character the engine
// would read as a separator or drive mark, or exceeds 259 characters.
bool toEnginePath(std::string_view hostPath, std::string& enginePath);

// The engine's form of one host file name, under the same rules.
bool toEngineName(std::string_view hostName, std::string& engineName);

}  // namespace nFs
