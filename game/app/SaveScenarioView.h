#pragma once
// What the save data reads of the live scenario manager: its position, the
// player and scene mode, and the chapter tables of its set (the number of
// chapters of each episode and where each chapter starts).
#include "platform/types.h"

namespace nSaveScenario {

struct Position {
    s32 mScenarioNo = 0;
    s32 mChapterNo = 0;
    s32 mSceneNo = 0;
    s32 mSceMode = 0;
    s32 mPlayer = 0;
};

struct ChapterRow {
    s32 mLabelKind = 0;
    s32 mChapterNo = 0;
    s32 mSceneNo = 0;
};

// The live manager's position; false without one.
bool currentPosition(Position& out);
// Chapters of the episode in the live set's tables; 0 for a set without
// tables or an episode past them.
s32 chapterCount(s32 set, s32 episode);
// Row n of the episode's chapter table; false past its chapters.
bool chapterRow(s32 set, s32 episode, s32 n, ChapterRow& out);
// Whether the chapter row starts at or before the position (an earlier
// chapter, or the same one and a scene not past it).
bool startsAtOrBefore(const ChapterRow& row, const Position& position);
// The live manager's menu test; true without a manager.
bool isMenuAllowed();
// The live manager writes its state into the live game block.
void storeToSave();

}  // namespace nSaveScenario
