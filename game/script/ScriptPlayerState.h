#pragma once
// nScriptPlayerState: the parts of the script players' save blocks that
// both sets share. The QK block (980 bytes) and the VX block (972 bytes)
// hold the same fields from offset 0x010 to 0x03F and, from their tail
// offset on (0x04C and 0x044), the same run of the waiting command's
// fields, the jump fields, the typed-character ring and the typing
// position; only their heads differ. Blocks come from save files: every
// value that indexes something is bounded on the way in.
#include "core/math/KxVector.h"
#include "platform/types.h"

class cGUIObjText;
class cScriptPlayerCore;

namespace nScriptPlayerState {

constexpr u32 PAGE = 0x010;
constexpr u32 TAIL_BYTES = 0x388;
// Offsets within the tail.
constexpr u32 TAIL_PARAM = 0x00C;
constexpr u32 TAIL_TYPING_INDEX = 0x380;
constexpr u32 TAIL_TYPING_STATE = 0x384;
// Typing states a block may restore (0-5); any other restores as 0.
constexpr u32 TYPING_STATE_MAX = 5;

u32 readU32(const u8* block, u32 at);
void writeU32(u8* block, u32 at, u32 value);

// Writes the fields from 0x010 to 0x03F and the tail at `tail`, with the
// text object's typing position.
void storeShared(const cScriptPlayerCore& core, u8* block, u32 tail);
// Copies those fields back (the typing position excepted): the ring count
// cut to 128, the head taken modulo 128, every word of the command record
// ending in a zero.
void restoreShared(cScriptPlayerCore& core, const u8* block, u32 tail);
// Moves the text object to the block's typing position: a node index past
// the last node stops at the last, a state outside 0-5 restores as 0.
void restoreTypingPosition(cScriptPlayerCore& core, const u8* block, u32 tail);
// Shows the page the text object stands on at once; a command that was
// waiting (`waiting`) keeps its wait.
void showPageAtOnce(cScriptPlayerCore& core, bool waiting);
// Where a tutorial glyph stands once typing has shown `shown` characters
// (icons counted) of the text's current page, in the 1920 x 1080 units of
// the icons' layout: the next character's place through the text's world
// matrix (its window's place and the layout's scale to the screen). The
// typing command and the restore after a load both place glyphs by it, so
// a restored glyph stands where the typed one stood.
KxVector2 tutorialIconPlace(const cGUIObjText& text, u32 shown);
// A command node of a page: its opcode and the place its glyph takes
// (`tutorialIconPlace` with the characters before the node).
struct PageCommand {
    u32 mCode;
    KxVector2 mPosition;
};
// The command nodes of the page the text object stands on, up to the next
// page break (at most `max`); their count.
u32 collectPageCommands(const cScriptPlayerCore& core, PageCommand* commands, u32 max);
// Gives the set's icon of every command node of the page again
// (`restoreTutorialIcons` of the player).
template <class Player>
void restorePageIcons(Player& player) {
    PageCommand commands[64];
    for (u32 n = 0, count = collectPageCommands(player, commands, 64); n < count; ++n)
        player.restoreTutorialIcons(commands[n].mCode, commands[n].mPosition);
}
// The tutorial icon of a restored command through a table of rows
// {code, icon}; -1 without a row.
struct IconRow {
    u32 mCode;
    s32 mIcon;
};
s32 findIcon(const IconRow* rows, u32 count, u32 code);
// Gives the tutorial button-icon GUI one icon at `position`: the icon id
// (icon 0: kind only) with kind 4 under pointer or keyboard input, else 3.
void showRestoredIcon(s32 icon, const KxVector2& position);

}  // namespace nScriptPlayerState
