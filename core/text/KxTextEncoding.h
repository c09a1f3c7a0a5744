#pragma once
// Shift-JIS (code page 932) and UTF-8 text: detection, conversion in both
// directions through kxSjisTable, and the small byte tests the game code uses.
// Text lives in Shift-JIS in memory; these convert at the edges.
#include "platform/types.h"

// Text kinds reported by kxDetectEncoding.
enum KxTextKind : s32 {
    KX_TEXT_INVALID = 0,  // neither valid Shift-JIS nor valid UTF-8
    KX_TEXT_ASCII = 1,    // every byte below 0x80
    KX_TEXT_SJIS = 2,
    KX_TEXT_UTF8_BOM = 3, // UTF-8 starting with the byte-order mark
    KX_TEXT_UTF8 = 4,
};

// The kind of the first length bytes (length below 0: up to the NUL).
s32 kxDetectEncoding(const char* bytes, s32 length);

// Both conversions read the source up to sourceLength bytes (below 0: up to
// the NUL) and stop at a NUL in any case. With a null destination they return
// the size needed, NUL included; otherwise the bytes written, NUL included.
// -1 on failure (no room, or a character that cannot be converted); a
// destination of positive size is always NUL-terminated.
s32 kxSjisToUtf8(const char* source, s32 sourceLength, char* destination, s32 destinationSize);
s32 kxUtf8ToSjis(const char* source, s32 sourceLength, char* destination, s32 destinationSize);

// True when no byte before length (below 0: before the NUL) or before a NUL is 0x80 or above.
bool kxIsAscii(const char* text, s32 length);
// True when bytes[0] and bytes[1] form a Shift-JIS double-byte code.
bool kxIsSjisDoubleByte(const char* bytes);
// Byte count of the UTF-8 sequence that the byte starts; 0 for a continuation byte, 0xFE and 0xFF.
s32 kxUtf8SequenceLength(u8 byte);
// Whole characters of a NUL-terminated UTF-8 text that fit in byteLimit bytes;
// their byte total goes to usedBytes when it is not null.
u32 kxUtf8CountChars(const char* text, u32 byteLimit, u32* usedBytes);

bool kxIsSjisLeadByte(u8 byte);
bool kxIsSjisTrailByte(u8 byte);
