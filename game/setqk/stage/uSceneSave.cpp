// The QK stage's block of the game save (5,216 bytes, little-endian): store,
// and the restore a step a frame. The block comes from a save file: counts
// are cut to their rooms, ids outside the slots are skipped, timeline rows
// are used only inside ID_DEMO, frames and speeds that are not finite
// restore as 0 and 1, and camera positions outside 0-31 change nothing.
// Bytes the layout does not list are left as the image holds them.
#include <cmath>
#include <cstring>

#include "app/unit/uScheduler.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/SceneBlockBytes.h"

namespace nQK {

void showSceneLoadingIcon(bool on, bool option);

namespace nSceneBlock {
constexpr u32 LAYOUT_CUT = 0;
constexpr u32 LAYOUT_FRAME = 4;
constexpr u32 LAYOUT_SPEED = 8;
constexpr u32 SECOND_CUT = 12;
constexpr u32 SECOND_FRAME = 20;
constexpr u32 SECOND_SPEED = 24;
constexpr u32 COURT_POSITION = 468;
constexpr u32 PLAY_TYPE = 609;
constexpr u32 ENTRY_COUNT = 624;
constexpr u32 ENTRIES = 640;
constexpr u32 ENTRY_BYTES = 272;
constexpr u32 ENTRY_POSITION = 28;
constexpr u32 ENTRY_ACTION = 2;
constexpr u32 ENTRY_STATE = 24;
constexpr u32 REMEMBERED_VALID = 5012;
constexpr u32 REMEMBERED_COUNT = 5013;
constexpr u32 FACIAL_COUNT = 5014;
constexpr u32 PENDING = 5016;
constexpr u32 REMEMBERED = 5040;
constexpr u32 FACIAL_PAIRS = 5104;
constexpr u32 PLACE = 5136;
constexpr u32 OBJECT_DRAWN = 5148;
constexpr u32 OBJECT_MOTIONS = 5156;
constexpr u32 TIMELINE_IDS = 5188;
constexpr u32 TIMELINE_FRAMES = 5196;
constexpr u32 TIMELINE_SPEEDS = 5204;
constexpr u32 TIMELINE_PAUSE = 5212;
constexpr u32 GLASS = 5214;
}  // namespace nSceneBlock

namespace {

using namespace nSceneBlock;

constexpr u32 LAYOUT_OBJECTS = 32;
constexpr u8 NO_MOTION = 255;
constexpr u32 CAMERA_POSITIONS = 32;

enum RestoreStep : u8 {
    RESTORE_START = 0,
    RESTORE_CAMERAS = 1,
    RESTORE_REQUEST = 2,
    RESTORE_WAIT = 3,
    RESTORE_PUT = 4,
    RESTORE_SETTLE = 6,
};

using namespace nSceneBlockBytes;

}  // namespace

// The usual frame, except on the one scene whose cut must come back at an end.
f32 uScene::layoutFrameForSave(f32 frame, f32 count, s32 playType) {
    const sScenario* s = nScene::scenario();
    if (s == nullptr || s->mScenarioNo != 2 || s->mChapterNo != 308 || s->mSceneNo != 20) return frame;
    if ((playType == 0 || playType == 7) && frame > 0.0f) return count - 1.0f;
    if ((playType == 1 || playType == 8) && frame < count - 1.0f) return 0.0f;
    return frame;
}

namespace {

s32 entryCount(const u8* block) {
    const s32 count = get<s32>(block, ENTRY_COUNT);
    return count < 0 ? 0 : count > s32(uScene::SAVE_ENTRIES) ? s32(uScene::SAVE_ENTRIES) : count;
}

s16 entryId(const u8* block, s32 n) { return get<s16>(block, ENTRIES + u32(n) * ENTRY_BYTES); }

const cCharacterStateRecord* entryRecord(const u8* block, s32 n) {
    return reinterpret_cast<const cCharacterStateRecord*>(block + ENTRIES + u32(n) * ENTRY_BYTES);
}

bool validId(s32 id) { return id >= 1 && u32(id) < uScene::CHARACTER_SLOTS; }

}  // namespace

// ---- Store ----

void uScene::storeToSave(u8* block) {
    if (block == nullptr) return;
    uAppMotionCamera* stage = motionCameraOf(nScene::stageCamera());
    if (stage != nullptr) stage->storeToSave();
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (uAppMotionCamera* motion = cameras != nullptr ? cameras->getMotionCamera() : nullptr) motion->storeToSave();
    const uAppLayout* layout = getLayout();
    const s32 playType = layout != nullptr ? layout->getPlayType() : 0;
    put<s32>(block, LAYOUT_CUT, layout != nullptr ? layout->getCameraCut() : -1);
    const f32 frame = layout != nullptr ? layout->getCameraFrame() : 0.0f;
    put<f32>(block, LAYOUT_FRAME, layout != nullptr ? layoutFrameForSave(frame, layout->getCameraCutLength(), playType) : 0.0f);
    put<f32>(block, LAYOUT_SPEED, layout != nullptr ? layout->getCameraSpeed() : 0.0f);
    if (const uAppMotionCamera* second = motionCameraOf(nScene::secondStageCamera())) {
        put<u32>(block, SECOND_CUT, second->mCut);
        put<f32>(block, SECOND_FRAME, second->mFrame);
        put<f32>(block, SECOND_SPEED, second->mSpeed);
    }
    put<s32>(block, COURT_POSITION, isCourtPlace() ? getCameraPosition() : -1);
    block[PLAY_TYPE] = u8(playType);
    s32 count = 0;
    for (s32 id = 0; id < s32(CHARACTER_SLOTS) && count < s32(SAVE_ENTRIES); ++id) {
        const s32 aliased = aliasId(id);
        uCharacter* character = getCharacterUnit(aliased);
        u8* entry = block + ENTRIES + u32(count) * ENTRY_BYTES;
        if (character != nullptr && character->isAlive() && character->getRoutine() != uCharacter::ROUTINE_LEAVING) {
            character->storeState(reinterpret_cast<cCharacterStateRecord*>(entry));
            ++count;
        } else if (aliased != 0 && testBit(mLoaded, aliased)) {
            put<s16>(entry, 0, s16(-aliased));
            put<s16>(entry, ENTRY_POSITION, -1);
            ++count;
        }
    }
    put<s32>(block, ENTRY_COUNT, count);
    block[REMEMBERED_VALID] = mRememberedValid;
    block[REMEMBERED_COUNT] = u8(mRememberedCount);
    block[FACIAL_COUNT] = u8(mFacialCount);
    std::memcpy(block + PENDING, mPending, sizeof mPending);
    for (u32 n = 0; n < REMEMBERED_MAX; ++n) {
        put<u16>(block, REMEMBERED + n * 4, mRemembered[n].mId);
        block[REMEMBERED + n * 4 + 2] = mRemembered[n].mPlace;
        block[REMEMBERED + n * 4 + 3] = mRemembered[n].mPosition;
    }
    std::memcpy(block + FACIAL_PAIRS, mFacialPairs, sizeof mFacialPairs);
    put<s32>(block, PLACE, mPlaceNo);
    u32 drawn = 0;
    for (u32 i = 0; i < LAYOUT_OBJECTS; ++i) {
        const uOrnament* ornament = layout != nullptr ? layout->getOrnament(i) : nullptr;
        if (ornament != nullptr && ornament->isAlive() && ornament->getMove() && ornament->getDraw()) drawn |= 1u << i;
        const s32 motion = ornament != nullptr ? ornament->mPlayedMotion : -1;
        block[OBJECT_MOTIONS + i] = motion >= 0 && motion < NO_MOTION ? u8(motion) : NO_MOTION;
    }
    put<u32>(block, OBJECT_DRAWN, drawn);
    for (u32 slot = 0; slot < TIMELINE_SLOTS; ++slot) {
        const uScheduler* timeline = getTimeline(slot);
        const bool attached = timeline != nullptr && timeline->getScheduler() != nullptr;
        put<s32>(block, TIMELINE_IDS + slot * 4, attached ? mTimelineId[slot] : -1);
        put<f32>(block, TIMELINE_FRAMES + slot * 4, attached ? timeline->getFrameF() : 0.0f);
        put<f32>(block, TIMELINE_SPEEDS + slot * 4, attached ? timeline->mSpeed : 1.0f);
        block[TIMELINE_PAUSE + slot] = timeline == nullptr || timeline->mPause ? 1 : 0;
    }
    block[GLASS] = mpGlass.get() != nullptr ? 1 : 0;
}

// ---- Restore ----

void uScene::restorePlaceFromSave(const u8* block) {
    if (block == nullptr) return;
    const s32 place = get<s32>(block, PLACE);
    mRestoreFlags[1] = RESTORE_START;
    if (place == NO_PLACE) return;
    changePlace(place, true);
}

bool uScene::restoreFromSave(const u8* block) {
    if (block == nullptr) return false;
    switch (mRestoreFlags[1]) {
        case RESTORE_START:
            if (get<s32>(block, PLACE) == NO_PLACE) return false;
            if (isChangingPlace()) return true;
            showSceneLoadingIcon(true, false);
            mRestoreFlags[1] = RESTORE_CAMERAS;
            return true;
        case RESTORE_CAMERAS:
            restoreCameras(block);
            mRestoreFlags[1] = RESTORE_REQUEST;
            return true;
        case RESTORE_REQUEST:
            stepRestore(block);
            mRestoreFlags[1] = RESTORE_WAIT;
            return true;
        case RESTORE_WAIT:
            for (s32 id = 1; id < s32(CHARACTER_SLOTS); ++id)
                if (testBit(mRestoreWait, id) && !pollCharacterLoad(id, 0)) return true;
            mRestoreFlags[1] = RESTORE_PUT;
            return true;
        case RESTORE_PUT:
            restoreCharacters(block);
            mRestoreFlags[1] = RESTORE_SETTLE;
            mRestoreEntry = 0;
            return true;
        case RESTORE_SETTLE:
            if (settleRestoredCharacters(block)) return true;
            mRestoreFlags[1] = RESTORE_START;
            return false;
        default:
            // A step of the pair-reasoning return, which this stage does not run.
            mRestoreFlags[1] = RESTORE_START;
            return false;
    }
}

void uScene::restoreCameras(const u8* block) {
    if (uAppLayout* layout = getLayout()) {
        layout->playCameraMotion(get<s32>(block, LAYOUT_CUT), s32(block[PLAY_TYPE]));
        layout->setCameraFrame(finiteOr(get<f32>(block, LAYOUT_FRAME), 0.0f));
        layout->setCameraSpeed(finiteOr(get<f32>(block, LAYOUT_SPEED), 1.0f));
        const u32 drawn = get<u32>(block, OBJECT_DRAWN);
        for (u32 i = 0; i < LAYOUT_OBJECTS; ++i) {
            uOrnament* ornament = layout->getOrnament(i);
            if (ornament == nullptr) continue;
            ornament->setDraw((drawn >> i & 1u) != 0);
            if (block[OBJECT_MOTIONS + i] != NO_MOTION) ornament->playMotion(block[OBJECT_MOTIONS + i], false);
        }
    }
    if (uAppMotionCamera* stage = motionCameraOf(nScene::stageCamera())) stage->loadFromSave();
    if (uAppMotionCamera* second = motionCameraOf(nScene::secondStageCamera())) {
        second->mCut = get<u32>(block, SECOND_CUT);
        second->mFrame = finiteOr(get<f32>(block, SECOND_FRAME), 0.0f);
        second->mSpeed = finiteOr(get<f32>(block, SECOND_SPEED), 1.0f);
    }
    if (block[GLASS] != 0) createClashGlass();
}

// The remembered cast from the block, and the loads of every entry's character.
void uScene::stepRestore(const u8* block) {
    mRememberedValid = block[REMEMBERED_VALID] != 0 ? 1 : 0;
    const s8 remembered = s8(block[REMEMBERED_COUNT]);
    const s8 facial = s8(block[FACIAL_COUNT]);
    mRememberedCount = remembered < 0 ? 0 : remembered > s8(REMEMBERED_MAX) ? s8(REMEMBERED_MAX) : remembered;
    mFacialCount = facial < 0 ? 0 : facial > s8(REMEMBERED_MAX) ? s8(REMEMBERED_MAX) : facial;
    std::memcpy(mPending, block + PENDING, sizeof mPending);
    mPending[SET_WORDS - 1] &= (1u << (CHARACTER_SLOTS % 32)) - 1u;
    for (u32 n = 0; n < REMEMBERED_MAX; ++n) {
        const u16 id = get<u16>(block, REMEMBERED + n * 4);
        mRemembered[n] = {validId(id) ? id : u16(0), block[REMEMBERED + n * 4 + 2], block[REMEMBERED + n * 4 + 3]};
    }
    std::memcpy(mFacialPairs, block + FACIAL_PAIRS, sizeof mFacialPairs);
    for (u32& word : mRestoreWait) word = 0;
    const s32 count = entryCount(block);
    for (s32 n = 0; n < count; ++n) {
        const s32 id = std::abs(s32(entryId(block, n)));
        if (!validId(id)) continue;
        requestCharacterLoad(id, 0);
        writeBit(mRestoreWait, id, true);
    }
}

bool uScene::restoreCharacters(const u8* block) {
    const s32 count = entryCount(block);
    for (s32 n = 0; n < count; ++n) {
        const s32 id = entryId(block, n);
        // Negative entries were loaded without a unit: requested again, not put.
        if (!validId(id) || !isCharacterLoaded(id)) continue;
        const u8* entry = block + ENTRIES + u32(n) * ENTRY_BYTES;
        const bool light = (get<u32>(entry, ENTRY_STATE) & 1u) != 0;
        uCharacter* character = putCharacter(id, get<s16>(entry, ENTRY_POSITION), get<u16>(entry, ENTRY_ACTION), light, 0.0f, false);
        if (character != nullptr) character->restoreState(entryRecord(block, n));
    }
    return true;
}

// Step 6: true while a character still has to settle.
bool uScene::settleRestoredCharacters(const u8* block) {
    if (mRestoreEntry == 0) {
        if (sAppSound* sound = sAppSound::getInstance())
            if (sAppSaveData* save = sAppSaveData::getInstance()) sound->playSavedSe(save->getSoundRecord());
        showSceneLoadingIcon(false, false);
        const s32 position = get<s32>(block, COURT_POSITION);
        uAppLayout* layout = getLayout();
        if (position > 0 && u32(position) < CAMERA_POSITIONS && layout != nullptr) {
            layout->changeCameraPosition(position, true, false);
            moveCourtCamera(position, true, false, 14.0f, 3);
        }
        mRestoreEntry = 1;
    }
    const s32 count = entryCount(block);
    for (; s32(mRestoreEntry) - 1 < count; ++mRestoreEntry) {
        const s32 n = s32(mRestoreEntry) - 1;
        const s32 id = entryId(block, n);
        uCharacter* character = validId(id) ? getCharacterUnit(id) : nullptr;
        if (character == nullptr) continue;
        if (character->isAlive() && !character->isActive() && character->getRoutine() != uCharacter::ROUTINE_LEAVING)
            return true;
        const cCharacterStateRecord* record = entryRecord(block, n);
        character->setAction(get<u16>(record->mBytes, ENTRY_ACTION));
        character->restoreScriptPos(record);
        character->restoreScriptRotY(record);
        character->restoreScriptScale(record);
        character->restoreScriptSpeed(record);
        character->restoreTransform(record);
        if (character->isKindOf(&uFSMCharacter::DTI)) static_cast<uFSMCharacter*>(character)->restartFsm();
        character->setNoStart(true);
    }
    restoreTimelines(block);
    return false;
}

void uScene::restoreTimelines(const u8* block) {
    for (u32 slot = 0; slot < TIMELINE_SLOTS; ++slot) {
        const s32 id = get<s32>(block, TIMELINE_IDS + slot * 4);
        const bool loop = id < TIMELINE_ONCE;
        const s32 row = loop ? id : id - TIMELINE_ONCE;
        if (id < 0 || u32(row) >= APP_TABLE_ID_DEMO::ROW_COUNT) continue;
        playTimeline(row, loop, true, slot);
        if (uScheduler* timeline = getTimeline(slot)) {
            timeline->setFrameF(finiteOr(get<f32>(block, TIMELINE_FRAMES + slot * 4), 0.0f));
            timeline->mSpeed = finiteOr(get<f32>(block, TIMELINE_SPEEDS + slot * 4), 1.0f);
            timeline->setPause(block[TIMELINE_PAUSE + slot] != 0);
        }
    }
}

}  // namespace nQK
