#pragma once
// Engine paths as text: 8-bit Shift-JIS with '\' separators, at most 259
// characters. Wherever a path is scanned, a byte of 0x80 or above starts a
// two-byte character, and the byte after it is never taken for a separator,
// a dot or a colon. Paths of 260 characters or more are refused everywhere:
// they give empty results rather than being cut, so that a cut path never
// names another file.
//
// A path is absolute when it starts with two backslashes or holds a ':'
// (host paths appear on the pseudo-drive, "Z:\home\u\game"); any other path
// is relative to the engine's current directory.
#include <cstddef>

#include "platform/types.h"

inline constexpr u32 KX_PATH_SIZE = 260;     // the longest path and its NUL
inline constexpr u32 KX_PATH_PART_SIZE = 256;
inline constexpr u32 KX_DRIVE_SIZE = 3;

// The parts of a full path, each NUL-terminated.
struct KxPathParts {
    char mFullPath[KX_PATH_SIZE];         // normalised
    char mDirectory[KX_PATH_PART_SIZE];   // drive included, no final '\'
    char mDrive[KX_DRIVE_SIZE];           // "C" for "C:\...", "\\" for a network path
    char mFileName[KX_PATH_PART_SIZE];    // with its extension
    char mBaseName[KX_PATH_PART_SIZE];    // up to the first dot of the file name
    char mExtension[KX_PATH_PART_SIZE];   // after that dot ("tar.gz")
};

// Whether the byte starts a two-byte character of a path.
constexpr bool kxIsPathLeadByte(char c) { return static_cast<u8>(c) >= 0x80; }

// The position after the character at i of a path of `length` bytes.
constexpr size_t kxNextPathCharacter(const char* text, size_t i, size_t length) {
    return kxIsPathLeadByte(text[i]) && i + 1 < length ? i + 2 : i + 1;
}

// The length of the longest start of `text` that has at most `limit` bytes
// and does not end inside a two-byte character.
u32 kxPathCutLength(const char* text, u32 length, u32 limit);

// Copies the path into the buffer. The copy is empty, so that the system
// call that follows fails, when the path is null or too long, or when two
// separators ('\' or '/', in any pairing) follow each other after the two
// backslashes that may begin a network path. Returns the buffer.
char* kxScreenPath(char (&buffer)[KX_PATH_SIZE], const char* path);

// Fills the parts of the path, made absolute with the engine's current
// directory and normalised. All parts are empty for a null path and for one
// that is, or becomes, 260 characters or longer. Returns the parts.
KxPathParts& kxSplitPath(KxPathParts& parts, const char* path);

// Normalises a path in place: '/' becomes '\', doubled backslashes after the
// leading ones become one, and each "..\" removes the component before it
// (never the drive or the leading backslashes; with no component before it
// the step itself is dropped). "../" is only turned into "..\" and stays.
// Two-byte characters pass whole. Returns the position of the closing NUL.
char* kxNormalizePath(char* text);
