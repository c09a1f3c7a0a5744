#pragma once
// Readings of the VX set's story-presentation tables: event pictures and
// the demos they open, text pages and their message files, demo and scroll
// pictures, talk-partner pictures and speakers, and the stage positions
// with their cameras, bust-ups and mirroring. Paths built from row strings
// go into the caller's buffer and never past it.
#include "game/table/StoryRows.h"
#include "game/table/sAppTable.h"

namespace nVX {

// ---- Event pictures and text pages ----

// The DEMO row an EVENTCUT row's topview names; null for an ordinary
// picture (topview -1) or a row past the table.
const APP_TABLE_DEMO::LIST* eventcutDemo(const sAppTable& set, const APP_TABLE_EVENTCUT::LIST& row);

// The first point-out answer row of the scene, or null.
const APP_TABLE_EVENTCUT_POINT_OUT::LIST* eventcutPointOutRow(const sAppTable& set, const cStoryScene& scene);

static constexpr u32 TEXTCUT_FILE_COUNT = 5;

// The page's title index, or -1 when it has none.
inline s32 textcutTitle(const APP_TABLE_TEXTCUT::LIST& row) { return row.title < 0 ? -1 : row.title; }

// "msg\txtcut<file>_<jpn|eng>" of text-cut file `story` (0-4) into `out`;
// false (out empty) for another file number or a buffer too small.
bool textcutMessageName(u32 story, bool japanese, char* out, u32 size);

// ---- Demos and scroll pictures ----

// A demo's layout path holds at most 127 characters.
static constexpr u32 DEMO_PATH_SIZE = 128;

// DEMO row `number`'s layout path, its first 127 characters, with the first
// "_jpn" turned into "_eng" unless `japanese`; false (out empty) for no row
// or a buffer below DEMO_PATH_SIZE.
bool demoLayoutPath(const sAppTable& set, u32 number, bool japanese, char* out, u32 size);

// Scroll picture `number` (below 16), or null.
const KxString* scrollPath(const sAppTable& set, u32 number);

// ---- Talk-partner pictures ----

static constexpr u32 TALK_PICTURE_FIRST = 1;
static constexpr u32 TALK_PICTURE_LAST = 31;

// Picture `number` (1-31) of one side's table, or null.
template <class Table>
const typename Table::LIST* talkPicture(const Table* table, u32 number) {
    return number >= TALK_PICTURE_FIRST && number <= TALK_PICTURE_LAST ? kxTableRow(table, number) : nullptr;
}

// The first picture of rows 1-31 showing character `charId`, rows with an
// empty texPath skipped; -1 when none does.
template <class Table>
s32 findSpeakerPicture(const Table* table, u32 charId) {
    for (u32 number = TALK_PICTURE_FIRST; number <= TALK_PICTURE_LAST; ++number) {
        const auto* row = kxTableRow(table, number);
        if (row != nullptr && row->texPath.length() != 0 && row->charID == charId) return static_cast<s32>(number);
    }
    return -1;
}

// ---- Stage positions ----

// The camera of stage position `position`, or -1 for no row.
s32 positionCamera(const sAppTable& set, u32 position);
// The first stage position framed by camera `camera`, or -1.
s32 findPositionOfCamera(const sAppTable& set, u32 camera);

// How a character shows at a stage position: at places 1 and 7 the row's
// bustup decides the bust-up and positions 1, 3, 5 and 7 are mirrored;
// elsewhere neither. The character's own records may still rule the
// mirroring out.
struct cStagePlacement {
    bool mBustUp = false;
    bool mMirrored = false;
};
cStagePlacement stagePlacement(const sAppTable& set, u32 place, u32 position);

}  // namespace nVX
