// The launcher's background: a place of the newest save's episode set.
// Slot summaries and the last-save record come from save files, so a place
// id outside its set's places shows place 1 and a set other than 2 takes
// the VX path.
#include <iterator>

#include "app/unit/uScheduler.h"
#include "game/app/area/AreaCamera.h"
#include "game/app/area/aScrnLauncher.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/screen/Sprites.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace {

constexpr u32 kAltCutFlag = 83;
constexpr u32 kPlace20Flag = 93;
constexpr u32 kQKPlaceRowOffset = 40;

// The last-save shortcuts: the end of each set's final episode.
constexpr u8 kFinalScenario = 4;
constexpr s32 kVXFinalChapter = 310;
constexpr s32 kQKFinalChapter = 600;

// The default cut of a row of the collection's place table; 0 without one.
u32 defaultCutOf(u32 row) {
    const auto* set = ::sAppTable::currentOf<nVask::sAppTable>();
    if (set == nullptr) return 0;
    const auto* places = set->mID_PLACE;
    return places != nullptr && row < std::size(places->list) ? places->list[row].defaultCut : 0;
}

// The QK flag table, written directly whatever the live set.
void setQKFlag(u32 number) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->mSysFlagQK.assign(s32(number), true);
}
bool qkFlag(u32 number) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->mSysFlagQK.test(s32(number));
}

uMotionCamera* motionCameraOf(cUnit* scheduler) {
    uCamera* camera = nAreaCamera::layoutCameraOf(scheduler);
    return kxCast<uMotionCamera>(camera);
}

}  // namespace

void aScrnLauncher::deleteBackgrounds() {
    for (cUnitRef* background : {&mpVXBackground, &mpQKBackground}) {
        if (cUnit* unit = background->get()) unit->requestDelete();
        background->set(nullptr);
    }
}

void aScrnLauncher::showBackgroundSprites(bool on) {
    for (cUnitRef* background : {&mpVXBackground, &mpQKBackground}) {
        auto* scheduler = kxCast<uScheduler>(background->get());
        if (scheduler == nullptr) continue;
        for (u32 track = 0; track < scheduler->getUnitNum(); ++track) {
            auto* sprite = kxCast<uIdSprite>(scheduler->getUnit(track));
            if (sprite != nullptr && !sprite->mSprite3D) sprite->setDraw(on);
        }
    }
}

void aScrnLauncher::chooseBackground() {
    deleteBackgrounds();
    sAppSaveData* save = sAppSaveData::getInstance();
    u32 first = 0;
    while (save != nullptr && first < sAppSaveData::SLOT_NUM && !save->isSlotUsed(first)) ++first;
    if (save == nullptr || first == sAppSaveData::SLOT_NUM) {
        showVXPlace(1);
        return;
    }
    mNewestSlot = first;
    mNewestSet = save->getSlotInfo(first)->mSet;
    const cLastSave last = save->getLastSave();
    if (last.mSet == sLauncher::EPISODE_VX && last.mScenarioNo == kFinalScenario &&
        last.mChapterNo == kVXFinalChapter) {
        showVXPlace(last.mPlaceId < VX_PLACE_NUM ? last.mPlaceId : 1);
        return;
    }
    if (last.mSet == sLauncher::EPISODE_QK && last.mScenarioNo == kFinalScenario &&
        last.mChapterNo == kQKFinalChapter) {
        showQKPlace(last.mPlaceId < QK_PLACE_NUM ? last.mPlaceId : 1);
        return;
    }
    // Equal stamps keep the earlier slot.
    for (u32 slot = 0; slot < sAppSaveData::SLOT_NUM; ++slot) {
        if (save->isSlotUsed(slot) && save->getSlotInfo(slot)->mTime > save->getSlotInfo(mNewestSlot)->mTime) {
            mNewestSlot = slot;
            mNewestSet = save->getSlotInfo(slot)->mSet;
        }
    }
    const cSaveSlotInfo& newest = *save->getSlotInfo(mNewestSlot);
    if (mNewestSet == sLauncher::EPISODE_QK) {
        chooseQKPlace(newest.mPlaceId);
    } else {
        showVXPlace(newest.mPlaceId < VX_PLACE_NUM ? newest.mPlaceId : 1);
    }
}

void aScrnLauncher::chooseQKPlace(u32 place) {
    const cSaveSlotInfo& newest = *sAppSaveData::getInstance()->getSlotInfo(mNewestSlot);
    if (place >= QK_PLACE_NUM) {
        showQKPlace(1);
    } else if (place == 16) {
        if (newest.mScenarioNo == 1 || (newest.mScenarioNo == 4 && newest.mChapterNo == 500 && newest.mSceneNo == 40))
            setQKFlag(kAltCutFlag);
        showQKPlace(16);
    } else if (place == 20) {
        setQKFlag(kPlace20Flag);
        showQKPlace(20);
    } else {
        showQKPlace(place == 27 ? 7 : place);
    }
}

void aScrnLauncher::showVXPlace(u32 place) {
    mBackgroundSet = sLauncher::EPISODE_VX;
    mBackgroundPlace = place;
    sAppUnit* units = sAppUnit::getInstance();
    mpVXBackground.set(units != nullptr ? units->createVXPlaceScheduler(place) : nullptr);
    uMotionCamera* camera = motionCameraOf(mpVXBackground.get());
    if (camera == nullptr) return;
    const sAppSaveData* save = sAppSaveData::getInstance();
    const bool alternative = place == 16 && save != nullptr && save->isSlotUsed(mNewestSlot) &&
                             save->getSlotInfo(mNewestSlot)->mScenarioNo == 3;
    camera->mCut = alternative ? 1 : defaultCutOf(place);
}

void aScrnLauncher::showQKPlace(u32 place) {
    mBackgroundSet = sLauncher::EPISODE_QK;
    mBackgroundPlace = place;
    sAppUnit* units = sAppUnit::getInstance();
    mpQKBackground.set(units != nullptr ? units->createQKPlaceScheduler(place) : nullptr);
    uMotionCamera* camera = motionCameraOf(mpQKBackground.get());
    if (camera == nullptr) return;
    const sAppFlag* flags = sAppFlag::getInstance();
    const bool alternative = (flags != nullptr && flags->getFlag(3, 251)) || qkFlag(kAltCutFlag);
    camera->mCut = alternative ? 1 : defaultCutOf(place + kQKPlaceRowOffset);
}
