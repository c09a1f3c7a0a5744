#pragma once
// The back log's text helpers: the substitution that turns a line message
// and the kind's names into the shown text (never a printf-like call, since
// the message is data), and the three English names that stand in for file
// texts in English games.
#include "platform/types.h"

namespace nBackLogText {

// The shown text's room, terminator included.
constexpr u32 TEXT_SIZE = 1024;

// Writes `format` into `out` (TEXT_SIZE bytes) with each "%s" replaced by
// the next of `names` (the empty text once they run out) and "%%" by "%";
// every other "%" sequence is copied as written. The result is cut at
// TEXT_SIZE - 1 bytes on a whole UTF-8 character. Returns its length.
u32 substitute(const char* format, const char* const* names, u32 nameCount, char* out);

// The length of `text` up to the back-log cut tag "<BLCT></BLCT>" (the
// whole length without it).
u32 lengthBeforeCutTag(const char* text);

enum EnglishName : u32 { EVIDENCE_FIRST = 0, EVIDENCE_SECOND = 1, CAST_FIRST = 2, ENGLISH_NAME_NUM = 3 };
// The UTF-8 form of an English name, converted from its stored Shift-JIS
// bytes on first use.
const char* englishName(EnglishName name);

}  // namespace nBackLogText
