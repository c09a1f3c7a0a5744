// The scenario start of both sets' scenario managers (least form): the jump
// request read into the scenario numbers, and the scene made and released.
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/unit/sAppUnit.h"

namespace {

enum StartStep : s32 { START_READ = 0, START_DONE = 1 };
// Flag (0, 80) of the QK set: the game starts from the beginning.
constexpr s32 kFromBeginningFlag = 80;
constexpr s32 kFirstKind = s32(cJumpRequest::KIND_DEFAULT);
constexpr s32 kLastKind = s32(cJumpRequest::KIND_SCRIPT);

void markFromBeginning(bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->mSysFlagQK.assign(kFromBeginningFlag, on);
}

}  // namespace

void sScenario::resetStart() {
    mStartStep = START_READ;
    mStartFollowUp = false;
}

bool sScenario::stepStart() {
    if (mStartStep == START_READ) {
        const cJumpRequest* request = sAppArea::getJumpRequest();
        const s32 kind = request != nullptr ? request->getKind() : -1;
        if (kind >= kFirstKind && kind <= kLastKind) {
            mScenarioNo = request->mScenarioNo;
            mChapterNo = request->mChapterNo;
            mSceneNo = request->mSceneNo;
            mScriptNo = request->mScriptNo;
            markFromBeginning(request->mStartFromBeginning != 0);
        }
        mStartStep = START_DONE;
        return true;
    }
    mStartFollowUp = true;
    return false;
}

void sScenario::setupScenario() {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    const s32 set = sLauncher::getInstance() != nullptr ? sLauncher::getInstance()->getEpisodeSet() : 0;
    setScene(set == sLauncher::EPISODE_VX ? units->createVXScene() : units->createQKScene());
}

void sScenario::releaseScenarioUnits() {
    if (cUnit* scene = getScene()) scene->requestDelete();
    setScene(nullptr);
}
