#include "game/app/SaveScenarioView.h"

#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/scenario/VXChapterTables.h"
#include "game/scenario/sScenario.h"

namespace nSaveScenario {

bool currentPosition(Position& out) {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr) return false;
    out.mScenarioNo = scenario->mScenarioNo;
    out.mChapterNo = scenario->mChapterNo;
    out.mSceneNo = scenario->mSceneNo;
    out.mSceMode = scenario->mSceMode;
    out.mPlayer = scenario->mPlayer;
    return true;
}

s32 chapterCount(s32 set, s32 episode) {
    if (set == 1) return nVX::getChapterCount(episode);
    return set == 2 && episode >= 0 ? nQK::nScenarioTables::chapterCount(u32(episode)) : 0;
}

bool chapterRow(s32 set, s32 episode, s32 n, ChapterRow& out) {
    const cChapterRow* row = nullptr;
    if (set == 1) row = nVX::getChapterRow(episode, n);
    if (set == 2 && episode >= 0 && n >= 0) row = nQK::nScenarioTables::chapterRow(u32(episode), u32(n));
    if (row == nullptr) return false;
    out = {row->mLabelKind, row->mChapter, row->mScene};
    return true;
}

bool startsAtOrBefore(const ChapterRow& row, const Position& position) {
    return row.mChapterNo < position.mChapterNo ||
           (row.mChapterNo == position.mChapterNo && row.mSceneNo <= position.mSceneNo);
}

bool isMenuAllowed() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario == nullptr || scenario->isMenuAllowed();
}

void storeToSave() {
    sScenario* scenario = sScenario::getCurrent();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (scenario != nullptr && save != nullptr) scenario->storeToSave(save->getGame() + nSaveBlock::game::BODY);
}

}  // namespace nSaveScenario
