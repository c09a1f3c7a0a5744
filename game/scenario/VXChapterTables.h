#pragma once
// The constant chapter tables of the VX set's scenario manager: how many
// chapters each scenario has and where each chapter starts. The save data
// reads them for its progress bytes and slot summaries.
#include "platform/types.h"

namespace nVX {

// One chapter: its index, label kind and starting position.
struct cChapterRow {
    s32 mIndex;
    s32 mLabelKind;
    s32 mScenarioNo;
    s32 mChapterNo;
    s32 mSceneNo;
};

// Chapters of scenario 0-4; 0 for any other scenario.
s32 getChapterCount(s32 scenario);
// Row `row` of the scenario's chapter table; null past its chapters.
const cChapterRow* getChapterRow(s32 scenario, s32 row);

}  // namespace nVX
