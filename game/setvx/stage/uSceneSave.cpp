// The VX stage's block of the game save (4,300 bytes, little-endian): store,
// and the restore a step a frame with one character put per frame. The
// block comes from a save file: the entry count is cut to 16, ids outside
// 1-109 are skipped, places outside 0-31 enter none, camera positions
// outside 1-31 change nothing, frames and points that are not finite
// restore as 0 and such speeds as 1. Bytes the layout does not list are
// left as the image holds them.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/unit/uScheduler.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/setvx/character/uCharacterState.h"
#include "game/setvx/model/uOrnament.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/setvx/stage/uScene.h"
#include "game/unit/SceneBlockBytes.h"
#include "game/unit/StageSceneParts.h"

namespace nQK {
void showSceneLoadingIcon(bool on, bool option);
}

namespace nVX {

namespace nSceneBlock {
constexpr u32 LAYOUT_CUT = 0;
constexpr u32 LAYOUT_FRAME = 4;
constexpr u32 LAYOUT_SPEED = 8;
constexpr u32 SECOND_CUT = 12;
constexpr u32 SECOND_FRAME = 20;
constexpr u32 SECOND_SPEED = 24;
constexpr u32 COURT_POSITION = 468;
constexpr u32 ENTRY_COUNT = 624;
constexpr u32 ENTRIES = 640;
constexpr u32 ENTRY_BYTES = cCharacterStateRecord::SIZE;
constexpr u32 ENTRY_ACTION = 2;
constexpr u32 ENTRY_STATE = 24;
constexpr u32 ENTRY_POSITION = 28;
constexpr u32 ENTRY_PLAYABLE = 13;
constexpr u32 BAND_WORDS = 4224;
constexpr u32 PLACE = 4244;
constexpr u32 VIEWPORT_ZERO = 4248;
constexpr u32 OBJECT_KEPT = 4249;
constexpr u32 OBJECT_DRAWN = 4252;
constexpr u32 OBJECT_ENABLED = 4256;
constexpr u32 OBJECT_MOTIONS = 4260;
constexpr u32 TIMELINE_ID = 4292;
constexpr u32 TIMELINE_FRAME = 4296;
}  // namespace nSceneBlock

namespace {

using namespace nSceneBlock;

constexpr u32 LAYOUT_OBJECTS = uAppLayout::ORNAMENT_NUM;
constexpr u8 NO_MOTION = 255;
constexpr s32 CAMERA_POSITIONS = 32;
constexpr s32 PLACES = 32;
constexpr s32 BAND_CHARACTER = 21;
constexpr s32 FIRST_BANK = 31;

enum RestoreStep : u8 {
    RESTORE_START = 0,
    RESTORE_CAMERAS = 1,
    RESTORE_REQUEST = 2,
    RESTORE_WAIT = 3,
    RESTORE_NEXT = 4,
    RESTORE_PUT = 5,
    RESTORE_SETTLE = 6,
    RESTORE_PAIR_FINISH = 7,
    RESTORE_PAIR_FREEZE = 8,
    RESTORE_PAIR_RESHOW = 9,
};

using namespace nSceneBlockBytes;

f32 finiteOr0(f32 value) { return finiteOr(value, 0.0f); }

cUnit* stageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getStageCamera() : nullptr;
}

cUnit* secondStageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getAltStageCamera() : nullptr;
}

uOrnament* ornamentOf(const uAppLayout* layout, u32 n) {
    cUnit* unit = layout != nullptr ? layout->getOrnamentModel(n) : nullptr;
    return kxCast<uOrnament>(unit);
}

s32 entryCount(const u8* block) { return nStageScene::blockCount(block, ENTRY_COUNT, uScene::SAVE_ENTRIES); }

const u8* entryAt(const u8* block, s32 n) { return block + ENTRIES + u32(n) * ENTRY_BYTES; }
s16 entryId(const u8* block, s32 n) { return get<s16>(entryAt(block, n), 0); }
const cCharacterStateRecord* entryRecord(const u8* block, s32 n) {
    return reinterpret_cast<const cCharacterStateRecord*>(entryAt(block, n));
}

void restoreBandWords(const u8* block, uCharacter& character);

bool validId(s32 id) { return id >= 1 && u32(id) < uScene::CHARACTER_SLOTS; }

// Whether the id's archive is loaded, with archive use on.
bool archiveLoaded(s32 id) {
    sAppResource* resources = sAppResource::getInstance();
    const sAppTable* set = uScene::tables();
    if (resources == nullptr || !resources->isArchiveEnabled() || set == nullptr) return false;
    const auto* row = kxTableRow(set->mID_CHARACTER, u32(id));
    bool failed = false;
    return row != nullptr && row->archive.text()[0] != '\0' && resources->isArchiveLoaded(row->archive.text(), failed) &&
           !failed;
}

}  // namespace

// ---- Store ----

void uScene::storeToSave(u8* block) const {
    if (block == nullptr) return;
    if (uAppMotionCamera* stage = kxCast<uAppMotionCamera>(stageCamera())) stage->storeToSave();
    const uAppLayout* layout = getLayout();
    put<s32>(block, LAYOUT_CUT, layout != nullptr ? layout->getCameraMotion() : -1);
    put<f32>(block, LAYOUT_FRAME, layout != nullptr ? layout->getCameraFrame() : 0.0f);
    put<f32>(block, LAYOUT_SPEED, layout != nullptr ? layout->getCameraSpeed() : 0.0f);
    if (const uAppMotionCamera* second = kxCast<uAppMotionCamera>(secondStageCamera())) {
        put<u32>(block, SECOND_CUT, second->mCut);
        put<f32>(block, SECOND_FRAME, second->mFrame);
        put<f32>(block, SECOND_SPEED, second->mSpeed);
    }
    put<s32>(block, COURT_POSITION, isCourtPlace() ? getCameraPosition() : -1);
    s32 count = 0;
    // Ids go through the aliases, so an aliased character is written twice.
    for (s32 id = 0; id < s32(CHARACTER_SLOTS) && count < s32(SAVE_ENTRIES); ++id) {
        u8* entry = block + ENTRIES + u32(count) * ENTRY_BYTES;
        if (uCharacter* character = kxCast<uCharacter>(getCharacter(id))) {
            character->storeState(reinterpret_cast<cCharacterStateRecord*>(entry));
            ++count;
        } else if (id != 0 && archiveLoaded(id)) {
            put<s16>(entry, 0, s16(-id));
            put<s16>(entry, ENTRY_POSITION, -1);
            ++count;
        }
    }
    put<s32>(block, ENTRY_COUNT, count);
    if (const uCharacter* band = kxCast<uCharacter>(getCharacter(BAND_CHARACTER))) {
        const f32 words[4] = {band->mPos.x, band->mPos.y, band->mPos.z, band->mPos.w};
        std::memcpy(block + BAND_WORDS, words, sizeof words);
    }
    put<s32>(block, PLACE, mPlaceNo < PLACES ? s32(mPlaceNo) : NO_PLACE);
    block[VIEWPORT_ZERO] = nStageScene::isOnViewportZero(secondStageCamera()) ? 1 : 0;
    u32 drawn = 0;
    u32 enabled = 0;
    for (u32 i = 0; i < LAYOUT_OBJECTS; ++i) {
        uOrnament* ornament = ornamentOf(layout, i);
        if (ornament == nullptr) {
            block[OBJECT_MOTIONS + i] = NO_MOTION;
            continue;
        }
        block[OBJECT_KEPT] = ornament->isHideScript() ? 1 : 0;
        if (ornament->isAlive() && ornament->getMove() && ornament->getDraw()) drawn |= 1u << i;
        if (ornament->mEnable != 0) enabled |= 1u << i;
        block[OBJECT_MOTIONS + i] = nStageScene::standingMotion(*ornament);
    }
    put<u32>(block, OBJECT_DRAWN, drawn);
    put<u32>(block, OBJECT_ENABLED, enabled);
    const uScheduler* timeline = getTimeline();
    const bool looping = mTimelineId >= 0 && timeline != nullptr && timeline->getScheduler() != nullptr;
    put<s32>(block, TIMELINE_ID, looping ? mTimelineId : -1);
    put<f32>(block, TIMELINE_FRAME, looping ? timeline->getFrameF() : 0.0f);
}

// ---- Restore ----

// The block's place loads as a place change; its looping timeline plays on
// from its frame. Rows outside ID_DEMO play nothing.
void uScene::restorePlaceFromSave(const u8* block) {
    if (block == nullptr) return;
    mRestoreFlags[1] = RESTORE_START;
    const s32 place = get<s32>(block, PLACE);
    if (place >= 0 && place < PLACES) changePlace(place, true);
    const s32 row = get<s32>(block, TIMELINE_ID);
    const sAppTable* set = tables();
    if (row < 0 || set == nullptr || kxTableRow(set->mID_DEMO, u32(row)) == nullptr) return;
    attachTimeline(row);
    uScheduler* timeline = getTimeline();
    if (timeline == nullptr) return;
    timeline->mLoop = true;
    mTimelineId = row;
    timeline->setFrameF(finiteOr0(get<f32>(block, TIMELINE_FRAME)));
}

bool uScene::restoreFromSave(const u8* block) {
    if (block == nullptr) return false;
    switch (mRestoreFlags[1]) {
        case RESTORE_START: {
            const s32 place = get<s32>(block, PLACE);
            if (place < 0 || place >= PLACES) return false;
            if (getStep() == STEP_PLACE_CHANGE || getStep() == STEP_PLACE_LOADING) return true;
            nQK::showSceneLoadingIcon(true, false);
            mRestoreFlags[1] = RESTORE_CAMERAS;
            return true;
        }
        case RESTORE_CAMERAS:
            restoreCameras(block);
            mRestoreFlags[1] = RESTORE_REQUEST;
            return true;
        case RESTORE_REQUEST:
            for (s32 n = 0; n < entryCount(block); ++n) {
                const s32 id = std::abs(s32(entryId(block, n)));
                if (validId(id)) requestCharacterLoad(id, 0);
            }
            requestExtraCharacters();
            mRestoreFlags[1] = RESTORE_WAIT;
            return true;
        case RESTORE_WAIT:
            if (!waitForRestoredLoads(block)) return true;
            if (startPairReturn()) {
                mRestoreFlags[1] = RESTORE_PAIR_FINISH;
                return true;
            }
            mRestoreFlags[2] = 0;
            mRestoreFlags[1] = RESTORE_NEXT;
            return true;
        case RESTORE_NEXT:
        case RESTORE_PUT:
            // One entry a frame; the count of byte 2 is of entries looked at.
            if (s32(mRestoreFlags[2]) < entryCount(block)) {
                mRestoreFlags[1] = RESTORE_PUT;
                putRestoredEntry(block, mRestoreFlags[2]++);
                mRestoreFlags[1] = RESTORE_NEXT;
                return true;
            }
            mRestoreSettled = 0;
            mRestoreFlags[1] = RESTORE_SETTLE;
            return true;
        case RESTORE_SETTLE:
            if (settleRestoredCharacters(block)) return true;
            mRestoreFlags[1] = RESTORE_START;
            return false;
        case RESTORE_PAIR_FINISH:
            finishPairReturn();
            mRestoreFlags[1] = RESTORE_PAIR_FREEZE;
            return true;
        case RESTORE_PAIR_FREEZE:
            if (waitPairFreeze()) return true;
            mRestoreFlags[1] = RESTORE_PAIR_RESHOW;
            return true;
        case RESTORE_PAIR_RESHOW:
            reshowAfterPair();
            mRestoreFlags[2] = 0;
            mRestoreFlags[1] = RESTORE_NEXT;
            return true;
        default:
            mRestoreFlags[1] = RESTORE_START;
            return false;
    }
}

void uScene::restoreCameras(const u8* block) {
    uAppLayout* layout = getLayout();
    if (layout != nullptr) {
        layout->playCameraMotion(get<s32>(block, LAYOUT_CUT), 0);
        layout->setCameraFrame(finiteOr0(get<f32>(block, LAYOUT_FRAME)));
        layout->setCameraSpeed(finiteOr(get<f32>(block, LAYOUT_SPEED), 1.0f));
        restoreLayoutObjects(block, *layout);
    }
    if (uAppMotionCamera* stage = kxCast<uAppMotionCamera>(stageCamera())) stage->loadFromSave();
    if (uAppMotionCamera* second = kxCast<uAppMotionCamera>(secondStageCamera())) {
        second->mCut = get<u32>(block, SECOND_CUT);
        second->mFrame = finiteOr0(get<f32>(block, SECOND_FRAME));
        second->mSpeed = finiteOr(get<f32>(block, SECOND_SPEED), 1.0f);
    }
    sAppCamera* cameras = sAppCamera::getInstance();
    if (block[VIEWPORT_ZERO] != 0 && layout != nullptr && cameras != nullptr) {
        cameras->setAltStageCamera(cameras->getViewportCamera(0));
        uAppLayout::clearModelCameras();
    }
}

// Every object takes the one kept bit, its draw flag and enable byte from
// the masks; a motion stands at its end.
void uScene::restoreLayoutObjects(const u8* block, const uAppLayout& layout) {
    const bool kept = block[OBJECT_KEPT] != 0;
    const u32 drawn = get<u32>(block, OBJECT_DRAWN);
    const u32 enabled = get<u32>(block, OBJECT_ENABLED);
    for (u32 i = 0; i < LAYOUT_OBJECTS; ++i) {
        uOrnament* ornament = ornamentOf(&layout, i);
        if (ornament == nullptr) continue;
        ornament->setHideScript(kept);
        ornament->setDraw((drawn >> i & 1u) != 0);
        ornament->mEnable = u8(enabled >> i & 1u);
        const u8 motion = block[OBJECT_MOTIONS + i];
        if (motion == NO_MOTION) continue;
        ornament->playMotion(s32(motion), false);
        uModel::Motion& layer = ornament->getMotionLayer(0);
        layer.mPosition = layer.mFrame = layer.mFrameMax;
    }
}

// Step 2's second half: the archives of the save image's extra characters.
void uScene::requestExtraCharacters() {
    const sAppSaveData* save = sAppSaveData::getInstance();
    const u32 count = save != nullptr ? save->getExtraCharacterCount() : 0;
    for (u32 n = 0; n < count; ++n)
        if (const s32 id = save->getExtraCharacter(n); validId(id)) requestCharacterLoad(id, 0);
}

// Step 3: true once every archive is in; then the entries' sound banks.
bool uScene::waitForRestoredLoads(const u8* block) {
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && !resources->isAllLoaded()) return false;
    sAppSound* sound = sAppSound::getInstance();
    for (s32 n = 0; n < entryCount(block) && sound != nullptr; ++n) {
        const s32 id = std::abs(s32(entryId(block, n)));
        if (validId(id)) sound->loadSeBankVX(id + FIRST_BANK);
    }
    return true;
}

// Negative entries were loaded without a unit: nothing is put for them.
void uScene::putRestoredEntry(const u8* block, s32 n) {
    const s32 id = entryId(block, n);
    if (!validId(id)) return;
    const u8* entry = entryAt(block, n);
    const bool light = (get<u32>(entry, ENTRY_STATE) & 1u) != 0;
    uCharacter* character = kxCast<uCharacter>(putCharacter(id, get<s16>(entry, ENTRY_POSITION), get<u16>(entry, ENTRY_ACTION), light, 0.0f));
    if (character != nullptr) character->restoreState(entryRecord(block, n));
}

// Step 6: true while a character still has to start.
bool uScene::settleRestoredCharacters(const u8* block) {
    if (mRestoreSettled == 0) {
        restoreFromSave();
        nQK::showSceneLoadingIcon(false, false);
        const s32 position = get<s32>(block, COURT_POSITION);
        uAppLayout* layout = getLayout();
        if (position > 0 && position < CAMERA_POSITIONS && layout != nullptr) {
            layout->changeCameraPosition(position, true, false);
            moveCourtCamera(position, true, false);
            nStageScene::settleStageCamera(stageCamera());
        }
        mRestoreSettled = 1;
    }
    for (; s32(mRestoreSettled) - 1 < entryCount(block); ++mRestoreSettled) {
        const s32 n = s32(mRestoreSettled) - 1;
        const s32 id = entryId(block, n);
        uCharacter* character = validId(id) ? kxCast<uCharacter>(getCharacterSlot(u32(id))) : nullptr;
        if (character == nullptr) continue;
        if (character->isAlive() && character->getRoutine() == uCharacter::ROUTINE_WAITING) return true;
        const cCharacterStateRecord* record = entryRecord(block, n);
        character->setAction(get<u16>(record->mBytes, ENTRY_ACTION));
        character->restoreScriptPos(record);
        character->restoreScriptRotY(record);
        character->restoreNeck(record);
        character->restoreTransform(record);
        character->mSeCtrl.mPlayFlag = record->mBytes[ENTRY_PLAYABLE] != 0;
        if (id == BAND_CHARACTER) restoreBandWords(block, *character);
        if (character->isKindOf(&uFSMCharacter::DTI)) static_cast<uFSMCharacter*>(character)->restartFsm();
        character->setNoStart(true);
    }
    // A repeating cut starts again from its first frame under character 1.
    nStageScene::restartRepeatingCut(stageCamera(), getCharacterSlot(1) != nullptr);
    return false;
}

namespace {

void restoreBandWords(const u8* block, uCharacter& character) {
    character.mPos = {finiteOr0(get<f32>(block, BAND_WORDS)), finiteOr0(get<f32>(block, BAND_WORDS + 4)),
                      finiteOr0(get<f32>(block, BAND_WORDS + 8)), finiteOr0(get<f32>(block, BAND_WORDS + 12))};
}

}  // namespace

}  // namespace nVX
