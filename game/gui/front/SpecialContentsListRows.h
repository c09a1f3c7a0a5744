#pragma once
// What the extras' scrolling lists (the gallery's pictures, the music
// player's songs) do alike with their rows on the layout: a row record
// above and one below the rows in sight carry the one-row scroll, every
// sequence plays from its first frame, the marks of all rows blink in step,
// and a row shows its item's number as two digits; a tab bar lights the tab
// of the shown category.
#include "platform/types.h"

class cGUIInstAnimation;
class cGUIInstance;
class uAppGUI;
class cGUIObjChildAnimationRoot;
class cGUIObjMessage;

namespace nSpecialContentsRows {

enum Sequence : u32 {
    SEQ_REST = 1,
    SEQ_DOWN_FIRST = 1000008,
    SEQ_UP_LAST = 1000010,
    SEQ_DOWN = 1000012,
    SEQ_UP = 1000013,
    SEQ_DOWN_BELOW = 1000014,
    SEQ_UP_ABOVE = 1000015
};
// The child sequences of a tab bar's tabs.
enum TabSequence : u32 { TAB_SHOWN = 1, TAB_OTHER = 7 };

// What row `row` of `records` plays in a one-row scroll down or up: the
// first and the last record bring a row into sight or take one out of it.
u32 scrollSequence(s32 row, s32 records, bool down);
// Rows 0 and `visibleRows` + 1 lie out of sight but while a scroll carries them.
bool isInSight(s32 row, s32 visibleRows, bool scrolling);

// Plays `sequence` from its first frame, even when it is the current one.
void playFromStart(cGUIInstAnimation* instance, u32 sequence);
// The row's mark with child object id `id` (null without one).
cGUIObjChildAnimationRoot* markOf(cGUIInstAnimation* instance, u32 id);
// The frame a mark's blink stands at (0 without a mark).
f32 markFrame(const cGUIObjChildAnimationRoot* mark);
// Holds the mark's blink at `frame`, playing on from there; it stays shown
// or hidden as it was.
void keepInStep(cGUIObjChildAnimationRoot* mark, f32 frame);
// "%02d" of `number`, or an empty text for a row without an item.
void showNumber(cGUIObjMessage* text, s32 number, bool hasItem);

// The tabs of a tab bar: its children "a_child_testimony01" on, `count` of
// them (null where the bar lacks one).
void bindTabs(uAppGUI& gui, cGUIInstance* bar, cGUIObjChildAnimationRoot** tabs, s32 count);
// Tab `current` plays child sequence 1, the others 7.
void showTabs(cGUIObjChildAnimationRoot* const* tabs, s32 count, s32 current);

}  // namespace nSpecialContentsRows
