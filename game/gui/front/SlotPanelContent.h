#pragma once
// nSlotPanel: what a save slot panel shows of one slot summary, worked out
// apart from any layout: the header and chapter lines (as message numbers),
// the place line's message and text, the date line in the player's form,
// the place picture's atlas cell, and the panel's own variants of the common
// sequence ids. The panel (uSaveLoadGUI::cSlot) writes these into its layout
// objects; the fuzz target and the tests take them as they are.
//
// Every value comes from a save file, so each table lookup checks its index
// and a value outside a table yields "none" rather than a guess.
#include <string>

#include "game/app/SaveBlocks.h"

namespace nSlotPanel {

// Texts are cut to this many bytes.
inline constexpr u32 TEXT_MAX = 63;
inline constexpr s32 NONE = -1;

enum Set : u8 { SET_VX = 1, SET_QK = 2 };
// The special VX episode, whose first progress number is its chapter.
inline constexpr u8 SPECIAL_EPISODE = 6;
// Title-slot messages of the headings start here.
inline constexpr s32 HEADING_OFFSET = 6;

// Message numbers of the header (launcher file) and both chapter lines
// (title-slot file), the set icon's frame; NONE where the summary's numbers
// lie outside the tables.
struct Lines {
    s32 header = NONE;
    s32 first = NONE;
    s32 second = NONE;
    s32 iconFrame = NONE;
    bool special = false;
};
Lines linesOf(const cSaveSlotInfo& summary);

// The message of the set's place file that names the summary's place, NONE
// when the summary shows no place (or belongs to no known set).
s32 placeMessageOf(const cSaveSlotInfo& summary);
// "heading: place", or the heading alone without a place; both may be
// null (shown as empty). Cut to TEXT_MAX.
std::string placeLine(const char* heading, const char* place, bool withPlace);

enum class DateForm : u8 { JAPANESE, ENGLISH, DAY_FIRST };
// The form for the text language (Japanese or not) and the platform's
// user-interface language name (null when it has none).
DateForm dateFormOf(bool japanese, const char* platformLanguage);
std::string dateLine(const cSaveSlotInfo& summary, DateForm form);

// The place picture: texture 12 or 13 and the cell's texel rectangle.
struct Picture {
    static constexpr u32 FIRST_ATLAS = 12;
    static constexpr u32 SECOND_ATLAS = 13;
    static constexpr s32 CELL_W = 176;
    static constexpr s32 CELL_H = 99;
    bool known = false;     // the set is one of the two
    bool hasCell = false;   // the place is in the set's table
    u32 texture = FIRST_ATLAS;
    bool visible = false;
    s32 x = 0, y = 0;       // top left, in texels
};
Picture pictureOf(const cSaveSlotInfo& summary);

// The sequence a panel plays for `sequence`: dialog panels have their own
// opening and closing looks, and every panel has empty variants.
u32 mapSequence(u32 sequence, bool dialogPanel, bool empty);

}  // namespace nSlotPanel
