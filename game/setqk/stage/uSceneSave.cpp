// The QK stage's block of the game save (5,216 bytes, little-endian): store,
// and the restore a step a frame. The block comes from a save file: counts
// are cut to their rooms, ids outside the slots are skipped, timeline rows
// are used only inside ID_DEMO, frames and speeds that are not finite
// restore as 0 and 1, and camera positions outside 0-31 change nothing.
// Bytes the layout does not list are left as the image holds them.
#include <cmath>
#include <cstring>
#include <limits>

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
#include "game/unit/StageSceneParts.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

void showSceneLoadingIcon(bool on, bool option);

namespace nSceneBlock {
constexpr u32 LAYOUT_CUT = 0;
constexpr u32 LAYOUT_FRAME = 4;
constexpr u32 LAYOUT_SPEED = 8;
constexpr u32 SECOND_CUT = 12;
constexpr u32 SECOND_CUT_WORD = 16;
constexpr u32 SECOND_FRAME = 20;
constexpr u32 SECOND_SPEED = 24;
constexpr u32 COURT_POSITION = 468;
constexpr u32 PLAY_TYPE = 609;
constexpr u32 VIEWPORT_BITS = 610;
constexpr u32 ENTRY_COUNT = 624;
constexpr u32 ENTRIES = 640;
constexpr u32 ENTRY_BYTES = 272;
constexpr u32 ENTRY_POSITION = 28;
constexpr u32 ENTRY_ACTION = 2;
constexpr u32 ENTRY_FLAGS = 4;
constexpr u32 ENTRY_STATE = 24;
constexpr u32 BAND_WORDS = 4992;
constexpr u32 REMEMBERED_VALID = 5012;
constexpr u32 REMEMBERED_COUNT = 5013;
constexpr u32 FACIAL_COUNT = 5014;
constexpr u32 PENDING = 5016;
constexpr u32 REMEMBERED = 5040;
constexpr u32 FACIAL_PAIRS = 5104;
constexpr u32 PLACE = 5136;
constexpr u32 VIEWPORT_ZERO = 5140;
constexpr u32 OBJECT_KEPT = 5144;
constexpr u32 OBJECT_DRAWN = 5148;
constexpr u32 OBJECT_ENABLED = 5152;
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
constexpr s32 BAND_CHARACTER = 23;
constexpr u32 BAND_WORD_NUM = 5;
constexpr s32 LEAD_CHARACTER = 1;
// The place whose ornament 11 keeps its material animation running by the
// motion it stands on.
constexpr s32 SWITCH_PLACE = 11;
constexpr u32 SWITCH_ORNAMENT = 11;
// A restored character's record asks in bit 0 of its flags word for the
// characters' second line.
constexpr u32 ENTRY_FLAG_SECOND_LINE = 1u;

enum RestoreStep : u8 {
    RESTORE_START = 0,
    RESTORE_CAMERAS = 1,
    RESTORE_REQUEST = 2,
    RESTORE_WAIT = 3,
    RESTORE_PUT = 4,
    RESTORE_SETTLE = 6,
    RESTORE_PAIR_RETURNED = 7,
    RESTORE_PAIR_FINISH = 8,
    RESTORE_PAIR_FREEZE = 9,
    RESTORE_PAIR_RESHOW = 10,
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

s32 entryCount(const u8* block) { return nStageScene::blockCount(block, ENTRY_COUNT, uScene::SAVE_ENTRIES); }

s16 entryId(const u8* block, s32 n) { return get<s16>(block, ENTRIES + u32(n) * ENTRY_BYTES); }

const cCharacterStateRecord* entryRecord(const u8* block, s32 n) {
    return reinterpret_cast<const cCharacterStateRecord*>(block + ENTRIES + u32(n) * ENTRY_BYTES);
}

bool validId(s32 id) { return id >= 1 && u32(id) < uScene::CHARACTER_SLOTS; }

bool viewportShown(const sAppCamera& cameras, u32 index) { return cameras.getViewport(index).mVisible; }

// Bits 2 and 0 for viewport 2, bit 1 for viewport 1.
u8 viewportBits() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras == nullptr) return 0;
    return u8((viewportShown(*cameras, 2) ? 0x5u : 0u) | (viewportShown(*cameras, 1) ? 0x2u : 0u));
}

// Character 23's kept point and value: x, y, z, then the value twice; back
// in order over x, y, z, the point's fourth component and the value.
void storeBandWords(u8* block, const uCharacter& band) {
    const f32 words[BAND_WORD_NUM] = {band.mKeptPoint.x, band.mKeptPoint.y, band.mKeptPoint.z, band.mKeptValue, band.mKeptValue};
    std::memcpy(block + BAND_WORDS, words, sizeof words);
}

void restoreBandWords(const u8* block, uCharacter& band) {
    f32 words[BAND_WORD_NUM];
    for (u32 n = 0; n < BAND_WORD_NUM; ++n) words[n] = finiteOr(get<f32>(block, BAND_WORDS + n * 4), 0.0f);
    band.mKeptPoint = {words[0], words[1], words[2], words[3]};
    band.mKeptValue = words[4];
}

}  // namespace

// ---- Store ----

void uScene::storeToSave(u8* block) {
    if (block == nullptr) return;
    uAppMotionCamera* stage = kxCast<uAppMotionCamera>(nScene::stageCamera());
    if (stage != nullptr) stage->storeToSave();
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (uAppMotionCamera* motion = cameras != nullptr ? cameras->getMotionCamera() : nullptr) motion->storeToSave();
    const uAppLayout* layout = getLayout();
    const s32 playType = layout != nullptr ? layout->getPlayType() : 0;
    put<s32>(block, LAYOUT_CUT, layout != nullptr ? layout->getCameraCut() : -1);
    const f32 frame = layout != nullptr ? layout->getCameraFrame() : 0.0f;
    put<f32>(block, LAYOUT_FRAME, layout != nullptr ? layoutFrameForSave(frame, layout->getCameraCutLength(), playType) : 0.0f);
    put<f32>(block, LAYOUT_SPEED, layout != nullptr ? layout->getCameraSpeed() : 0.0f);
    if (const uAppMotionCamera* second = kxCast<uAppMotionCamera>(nScene::secondStageCamera())) {
        put<u32>(block, SECOND_CUT, second->mCut);
        put<u32>(block, SECOND_CUT_WORD, second->mCutWord);
        put<f32>(block, SECOND_FRAME, second->mFrame);
        put<f32>(block, SECOND_SPEED, second->mSpeed);
    }
    put<s32>(block, COURT_POSITION, isCourtPlace() ? getCameraPosition() : -1);
    block[PLAY_TYPE] = u8(playType);
    block[VIEWPORT_BITS] = viewportBits();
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
    if (const uCharacter* band = getCharacterUnit(BAND_CHARACTER)) storeBandWords(block, *band);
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
    block[VIEWPORT_ZERO] = nStageScene::isOnViewportZero(nScene::secondStageCamera()) ? 1 : 0;
    u32 kept = 0;
    u32 drawn = 0;
    u32 enabled = 0;
    for (u32 i = 0; i < LAYOUT_OBJECTS; ++i) {
        uOrnament* ornament = layout != nullptr ? layout->getOrnament(i) : nullptr;
        if (ornament != nullptr && ornament->isHideScript()) kept |= 1u << i;
        if (ornament != nullptr && ornament->isAlive() && ornament->getMove() && ornament->getDraw()) drawn |= 1u << i;
        if (ornament != nullptr && ornament->mEnable != 0) enabled |= 1u << i;
        block[OBJECT_MOTIONS + i] = ornament != nullptr ? nStageScene::standingMotion(*ornament) : NO_MOTION;
    }
    put<u32>(block, OBJECT_KEPT, kept);
    put<u32>(block, OBJECT_DRAWN, drawn);
    put<u32>(block, OBJECT_ENABLED, enabled);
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
            mRestoreFlags[1] = startPairReturn() ? RESTORE_PAIR_RETURNED : RESTORE_PUT;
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
        case RESTORE_PAIR_RETURNED:
            mRestoreFlags[1] = RESTORE_PAIR_FINISH;
            return true;
        case RESTORE_PAIR_FINISH:
            finishPairReturn();
            mRestoreFlags[1] = RESTORE_PAIR_FREEZE;
            return true;
        case RESTORE_PAIR_FREEZE:
            if (waitPairFreeze(block)) return true;
            mRestoreFlags[1] = RESTORE_PAIR_RESHOW;
            return true;
        case RESTORE_PAIR_RESHOW:
            reshowAfterPair(block);
            mRestoreFlags[1] = RESTORE_PUT;
            return true;
        default:
            mRestoreFlags[1] = RESTORE_START;
            return false;
    }
}

void uScene::restoreCameras(const u8* block) {
    restoreLayoutPart(block);
    if (uAppMotionCamera* second = kxCast<uAppMotionCamera>(nScene::secondStageCamera())) {
        second->mCut = get<u32>(block, SECOND_CUT);
        second->mCutWord = get<u32>(block, SECOND_CUT_WORD);
        second->mFrame = finiteOr(get<f32>(block, SECOND_FRAME), 0.0f);
        second->mSpeed = finiteOr(get<f32>(block, SECOND_SPEED), 1.0f);
    }
    sAppCamera* cameras = sAppCamera::getInstance();
    if (block[VIEWPORT_ZERO] != 0 && getLayout() != nullptr && cameras != nullptr) {
        cameras->setAltStageCamera(cameras->getViewportCamera(2));
        uAppLayout::clearModelCameras();
    }
    if (block[GLASS] != 0) createClashGlass();
}

// The layout's part of the block: its camera's cut, play type, frame and
// speed with the stage camera's own save part, and its objects. Step 1 and
// the end of a pair-reasoning return apply it.
void uScene::restoreLayoutPart(const u8* block) {
    if (uAppLayout* layout = getLayout()) {
        layout->playCameraMotion(get<s32>(block, LAYOUT_CUT), s32(block[PLAY_TYPE]));
        layout->setCameraFrame(finiteOr(get<f32>(block, LAYOUT_FRAME), 0.0f));
        layout->setCameraSpeed(finiteOr(get<f32>(block, LAYOUT_SPEED), 1.0f));
        restoreLayoutObjects(block, *layout);
    }
    if (uAppMotionCamera* stage = kxCast<uAppMotionCamera>(nScene::stageCamera())) stage->loadFromSave();
}

// Each object takes its kept bit, Draw flag and enable byte; a motion it
// stood on stands at its end again. On place 11 ornament 11's materials
// animate only while it stands on a motion other than 0.
void uScene::restoreLayoutObjects(const u8* block, const uAppLayout& layout) {
    const u32 kept = get<u32>(block, OBJECT_KEPT);
    const u32 drawn = get<u32>(block, OBJECT_DRAWN);
    const u32 enabled = get<u32>(block, OBJECT_ENABLED);
    for (u32 i = 0; i < LAYOUT_OBJECTS; ++i) {
        uOrnament* ornament = layout.getOrnament(i);
        if (ornament == nullptr) continue;
        ornament->setHideScript((kept >> i & 1u) != 0);
        ornament->setDraw((drawn >> i & 1u) != 0);
        ornament->mEnable = u8(enabled >> i & 1u);
        const u8 motion = block[OBJECT_MOTIONS + i];
        if (mPlaceNo == SWITCH_PLACE && i == SWITCH_ORNAMENT) ornament->setMaterialAnimationSpeed(motion != 0 ? 1.0f : 0.0f);
        if (motion == NO_MOTION) continue;
        ornament->mPlayedMotion = motion;
        ornament->mPlayedReverse = false;
        ornament->playMotion(u32(motion), 0.0f, std::numeric_limits<f32>::max(), 1.0f, uModel::Motion::ATTR_NO_LOOP);
    }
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
    requestExtraCharacters();
}

// The save image's extra characters are loaded and waited for with the
// entries'; ids outside the slots are skipped.
void uScene::requestExtraCharacters() {
    const sAppSaveData* save = sAppSaveData::getInstance();
    const u32 count = save != nullptr ? save->getExtraCharacterCount() : 0;
    for (u32 n = 0; n < count; ++n) {
        const s32 id = save->getExtraCharacter(n);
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
            nStageScene::settleStageCamera(nScene::stageCamera());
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
        moveToCharacterLine(*character, *record);
        character->setAction(get<u16>(record->mBytes, ENTRY_ACTION));
        character->restoreScriptPos(record);
        character->restoreScriptRotY(record);
        character->restoreScriptScale(record);
        character->restoreScriptSpeed(record);
        character->restoreTransform(record);
        if (id == BAND_CHARACTER) restoreBandWords(block, *character);
        if (character->isKindOf(&uFSMCharacter::DTI)) static_cast<uFSMCharacter*>(character)->restartFsm();
        character->setNoStart(true);
    }
    // A repeating cut starts again with the lead character on stage.
    nStageScene::restartRepeatingCut(nScene::stageCamera(), getCharacterUnit(LEAD_CHARACTER) != nullptr);
    restoreTimelines(block);
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (uAppMotionCamera* motion = cameras != nullptr ? cameras->getMotionCamera() : nullptr) motion->loadFromSave();
    return false;
}

// A record whose flags word asks for it moves its character to the
// characters' second line, in the characters' unit groups.
void uScene::moveToCharacterLine(uCharacter& character, const cCharacterStateRecord& record) {
    if ((get<u32>(record.mBytes, ENTRY_FLAGS) & ENTRY_FLAG_SECOND_LINE) == 0) return;
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || character.getMoveLine() == sAppUnit::LINE_CHARACTER_00) return;
    const u64 groups = sAppUnit::GROUP_CHARACTER;
    if (units->removeUnit(&character) && !units->addUnit(sAppUnit::LINE_CHARACTER_00, &character, &groups))
        units->addUnit(sAppUnit::LINE_CHARACTER, &character, &groups);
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
