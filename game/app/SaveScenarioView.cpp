#include "game/app/SaveScenarioView.h"

#include "game/scenario/VXChapterTables.h"
#include "game/scenario/sScenario.h"

namespace nSaveScenario {

bool currentPosition(Position& out) {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr) return false;
    out.mScenarioNo = scenario->mScenarioNo;
    out.mChapterNo = scenario->mChapterNo;
    out.mSceneNo = scenario->mSceneNo;
    out.mSceMode = 0;
    out.mPlayer = 0;
    return true;
}

s32 chapterCount(s32 set, s32 episode) { return set == 1 ? nVX::getChapterCount(episode) : 0; }

bool chapterRow(s32 set, s32 episode, s32 n, ChapterRow& out) {
    if (set != 1) return false;
    const nVX::cChapterRow* row = nVX::getChapterRow(episode, n);
    if (row == nullptr) return false;
    out = {row->mLabelKind, row->mChapterNo, row->mSceneNo};
    return true;
}

bool startsAtOrBefore(const ChapterRow& row, const Position& position) {
    return row.mChapterNo < position.mChapterNo ||
           (row.mChapterNo == position.mChapterNo && row.mSceneNo <= position.mSceneNo);
}

bool isMenuAllowed() { return true; }

void storeToSave() {
    if (sScenario* scenario = sScenario::getCurrent()) scenario->storeToSave();
}

}  // namespace nSaveScenario
