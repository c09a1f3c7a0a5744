#pragma once
// The read-page rules the script players of both sets follow. Every page of
// a message script has a read-page number: a script command (opcode 801)
// gives the number of the next page and every finished page advances it.
// The live set's read-page table keeps one flag per number, so that text
// skipping can stop at unread text. The players own their counters and call
// these operations on them.
#include "platform/types.h"

namespace nScriptReadPages {

// Read-page numbers that mean none: the text has no numbers (after
// construction and reset), and none at all.
inline constexpr u32 NOT_NUMBERED = 0xFFFFFFFEu;
inline constexpr u32 NONE = 0xFFFFFFFFu;
inline constexpr u32 OPCODE_SET_NUMBER = 801;
inline constexpr u32 OPCODE_FLAG_LINE = 521;

// How many numbers the read-page table of `set` holds (0 for no game set).
u32 getPageCount(s32 set);
// Opcode 801: the next page's number is the command's first argument.
void setNumber(u32& readFlgPageNo, s32 argument);
// A finished page: its flag set (when it is a number inside the table),
// the page counter advanced and the number moved on.
void markAndAdvance(s32 set, u32& pageNo, u32& readFlgPageNo);
// Opcode 521 with a failed condition: the hidden line's page is passed by
// without a mark.
void skipHiddenPage(u32& pageNo, u32& readFlgPageNo);
// Whether the shown page was read before; `blocked` is a player state that
// forbids read-page skipping (the VX player has one).
bool isPageRead(s32 set, u32 readFlgPageNo, bool blocked);
// Whether fast skipping may pass the page: read pages, and any page while
// the unread-skip option is 0.
bool isPageSkippable(s32 set, u32 readFlgPageNo, bool blocked);

}  // namespace nScriptReadPages
