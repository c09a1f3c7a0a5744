// The QK stage's characters: slots by id with the id-4 alias, putting and
// killing, the archives of the character list with their loaded bits, and
// the remembered cast. Ids come from scripts and saves: every id is compared
// unsigned against the slot count before it indexes a slot or a bit.
#include <cmath>

#include "app/unit/cUnitRef.h"
#include "game/app/DressCharacterIds.h"
#include "game/app/sAppFlag.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/resource/sAppResource.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "game/unit/StageSceneParts.h"
#include "game/unit/sAppUnit.h"
#include "game/app/sAppGUI.h"

namespace nQK {

namespace {

constexpr s32 ALIAS_ID = 4;
constexpr s32 ALIAS_TARGET = 110;
constexpr s32 ALIAS_FLAG = 73;
constexpr s32 SE_BANK_BASE = 31;
// The characters whose SE banks stay loaded.
constexpr s32 KEPT_BANKS[] = {1, 2, 3, 8, 9, 12, 19};
constexpr s32 LAST_ID = 184;
constexpr s32 DLC_FIRST = 153;

bool inSlots(s32 id) { return u32(id) < uScene::CHARACTER_SLOTS; }

const char* characterArchive(s32 id) {
    const sAppTable* set = nScene::tables();
    const auto* row = set != nullptr && inSlots(id) ? kxTableRow(set->mID_CHARACTER, u32(id)) : nullptr;
    const char* text = row != nullptr ? row->archive.text() : nullptr;
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}


void showLoadingIcon(bool on, bool option) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekLoadingIconGUI() : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uLoadingIconGUI::DTI)) return;
    auto* icon = static_cast<uLoadingIconGUI*>(unit);
    on ? icon->show(option) : icon->hide(option);
}

// The costume-change bit and status bit of a base id whose costume is
// missing; false for the others.
bool costumeFallback(s32 base, u32& costumeBit, u32& statusBit) {
    static constexpr s32 kFirst[] = {1, 101, 105, 153, 161};
    static constexpr s32 kSecond[] = {2, 19, 162};
    static constexpr s32 kThird[] = {3, 8, 9, 102, 155, 156};
    for (s32 id : kFirst)
        if (id == base) return costumeBit = 0, statusBit = 5, true;
    for (s32 id : kSecond)
        if (id == base) return costumeBit = 2, statusBit = 7, true;
    for (s32 id : kThird)
        if (id == base) return costumeBit = 1, statusBit = 9, true;
    return false;
}

// On a position of place 1 at once; a character the stage places no longer
// follows the background fader as an explicit placement would.
void placeOn(uCharacter& character, s32 position) {
    character.requestPosition(position, false);
    character.mCheckBgFader = false;
}

}  // namespace

void showSceneLoadingIcon(bool on, bool option) { showLoadingIcon(on, option); }

s32 uScene::aliasId(s32 id) { return id == ALIAS_ID && nScene::systemFlag(ALIAS_FLAG) ? ALIAS_TARGET : id; }

bool uScene::testBit(const u32 (&set)[SET_WORDS], s32 id) {
    return inSlots(id) && (set[u32(id) / 32] >> (u32(id) % 32) & 1u) != 0;
}

void uScene::writeBit(u32 (&set)[SET_WORDS], s32 id, bool on) {
    if (!inSlots(id)) return;
    const u32 mask = 1u << (u32(id) % 32);
    set[u32(id) / 32] = on ? set[u32(id) / 32] | mask : set[u32(id) / 32] & ~mask;
}

bool uScene::isArchiveUse() const {
    const sAppResource* resources = sAppResource::getInstance();
    return resources != nullptr && resources->isArchiveEnabled();
}

cUnit* uScene::getCharacter(s32 id) const {
    id = aliasId(id);
    return inSlots(id) ? mCharacters[id].get() : nullptr;
}

uCharacter* uScene::getCharacterUnit(s32 id) const { return kxCast<uCharacter>(getCharacter(id)); }

uCharacter* uScene::findCharacterAtPosition(s32 position) const {
    for (const cUnitRef& slot : mCharacters)
        if (uCharacter* character = kxCast<uCharacter>(slot.get()); character != nullptr && character->mPositionNo == position)
            return character;
    return nullptr;
}

bool uScene::hasCharacters() const {
    for (const cUnitRef& slot : mCharacters)
        if (slot.get() != nullptr) return true;
    return false;
}

bool uScene::isCharacterLoaded(s32 id) const { return testBit(mLoaded, aliasId(id)); }

uCharacter* uScene::putCharacter(s32 id, s32 position, s32 action, bool light, f32 fadeInFrames, bool replace) {
    id = aliasId(id);
    if (!inSlots(id)) return nullptr;
    if (uCharacter* standing = kxCast<uCharacter>(mCharacters[id].get())) {
        if (!replace) {
            standing->setAction(action);
            if (position >= 0) placeOn(*standing, position);
            return standing;
        }
    }
    mCharacters[id].set(nullptr);
    const sAppTable* set = nScene::tables();
    const s32 variant = dressVariantCharacterId(u32(id), false);
    const char* path = set != nullptr ? nScene::rowPath(set->mID_CHARACTER, variant) : nullptr;
    sAppUnit* units = sAppUnit::getInstance();
    uFSMCharacter* character = units != nullptr ? units->createQKCharacter(id, path) : nullptr;
    if (character == nullptr) return nullptr;
    mCharacters[id].set(character);
    if (character->mId == 0) character->mId = dressBaseCharacterId(u32(id));
    character->mState = light ? character->mState | uCharacter::STATE_TALKING : character->mState & ~uCharacter::STATE_TALKING;
    character->setDrawView(2);
    character->mSeCtrl.mPlayFlag = true;
    cUnit* second = nScene::secondStageCamera();
    if (second != nullptr && second->isKindOf(&uAppMotionCamera::DTI) && second->getMove() && second->getDraw()) {
        auto* camera = static_cast<uAppMotionCamera*>(second);
        if (std::fabs(camera->mRotationX) > camera->mLowerToResetX || std::fabs(camera->mRotationY) > camera->mLowerToResetY) {
            const sScenario* scenario = nScene::scenario();
            const f32 frames = scenario != nullptr && scenario->isLoadingSave() ? 1.0f : mRotationFrame;
            camera->setRotateTarget({}, frames);
            character->mScriptInterpolationFrame = frames;
        }
    }
    character->fadeIn(fadeInFrames);
    if ((character->mState & uCharacter::STATE_EFFECT_MODE) != 0 && fadeInFrames > 0.0f)
        if (sAppSound* sound = sAppSound::getInstance()) sound->requestBgmQK(3, 70, 1.0f, false);
    if (position >= 0) placeOn(*character, position);
    character->setInitialAction(action);
    return character;
}

void uScene::setCharacterPosition(s32 id, s32 position, bool deferred) {
    uCharacter* character = getCharacterUnit(id);
    if (character == nullptr) return;
    character->requestPosition(position, deferred);
    character->mCheckBgFader = false;
}

void uScene::killCharacter(s32 id, f32 frames) {
    if (uCharacter* character = getCharacterUnit(id)) character->fadeOutAndKill(frames);
}

void uScene::killAllCharacters(f32 frames) {
    nStageScene::killAll<uCharacter>(mCharacters, frames);
}

void uScene::deletePositionGroupCharacters() {
    for (cUnitRef& slot : mCharacters) {
        const uCharacter* character = kxCast<uCharacter>(slot.get());
        if (character == nullptr) continue;
        const s32 p = character->mPositionNo;
        if ((p >= 24 && p <= 30) || (p >= 41 && p <= 45)) AppStageParts::deleteHeld(slot);
    }
}

void uScene::resetCharacters() {
    nStageScene::forEachCharacter<uCharacter>(mCharacters, [](uCharacter& character) {
        character.resetFacing();
        character.setUpperFacial(0);
        character.setLowerFacial(0);
    });
}

void uScene::setCharactersPlayable(bool playable) {
    nStageScene::forEachCharacter<uCharacter>(mCharacters,
                                              [playable](uCharacter& character) { character.mSeCtrl.mPlayFlag = playable; });
}

void uScene::applyCharacterCutPositions() {
    ++mCutPlacements;
    nStageScene::applyLookDownCuts<uCharacter>(mCharacters);
}

// ---- Archives ----

bool uScene::requestCharacterLoad(s32 id, s32) {
    const s32 base = dressBaseCharacterId(u32(aliasId(id)));
    if (!inSlots(base) || testBit(mLoaded, base)) return false;
    if (!isArchiveUse()) {
        writeBit(mLoaded, base, true);
        return true;
    }
    const char* archive = characterArchive(dressVariantCharacterId(u32(base), false));
    sAppResource* resources = sAppResource::getInstance();
    return archive != nullptr && resources->requestArchive(sAppResource::LIST_CHARACTER, archive, false);
}

bool uScene::pollCharacterLoad(s32 id, s32 value) {
    id = aliasId(id);
    if (!inSlots(id)) return false;
    // Without archives the loaded bit answers, so the waits end.
    if (!isArchiveUse()) return testBit(mLoaded, id);
    const char* archive = characterArchive(dressVariantCharacterId(u32(id), false));
    bool failed = archive == nullptr;
    sAppResource* resources = sAppResource::getInstance();
    const bool loaded = archive != nullptr && resources->isArchiveLoaded(archive, failed);
    if (loaded) {
        if (!testBit(mLoaded, id))
            if (sAppSound* sound = sAppSound::getInstance()) sound->loadSeBankQK(id + SE_BANK_BASE);
        writeBit(mLoaded, id, true);
        return true;
    }
    if (!failed) return false;
    sScenario* scenario = nScene::scenario();
    const s32 variant = dressVariantCharacterId(u32(id), true);
    if (isDressVariantId(u32(variant))) {
        releaseCharacter(id, 3.0f, true);
        const s32 base = dressBaseCharacterId(u32(variant));
        u32 costumeBit = 0;
        u32 statusBit = 0;
        if (base == variant && variant >= DLC_FIRST && variant <= LAST_ID) {
            if (scenario != nullptr) scenario->setSavePointRequest(2);
        } else if (costumeFallback(base, costumeBit, statusBit)) {
            if (sAppFlag* flags = sAppFlag::getInstance()) flags->mDLCCostumeChangeFlag.mRaw[0] &= ~(1u << costumeBit);
            if (scenario != nullptr) {
                scenario->setSavePointRequest(3);
                scenario->setStatusBBit(statusBit, true);
            }
            requestCharacterLoad(id, value);
            return false;
        }
    } else if (id >= DLC_FIRST && id <= LAST_ID && scenario != nullptr) {
        scenario->setSavePointRequest(2);
    }
    // No costume to fall back on: the wait for this character ends, unloaded.
    return true;
}

void uScene::releaseCharacter(s32 id, f32, bool releaseBank) {
    const s32 aliased = aliasId(id);
    if (!inSlots(aliased)) return;
    if (uCharacter* character = kxCast<uCharacter>(mCharacters[aliased].get())) character->fadeOutAndKill(0.0f);
    mCharacters[aliased].set(nullptr);
    if (isArchiveUse()) {
        bool kept = false;
        for (s32 k : KEPT_BANKS) kept = kept || k == aliased;
        if (releaseBank && !kept && testBit(mLoaded, aliased))
            if (sAppSound* sound = sAppSound::getInstance()) sound->releaseSeBankQK(aliased + SE_BANK_BASE);
        if (const char* archive = characterArchive(dressVariantCharacterId(u32(dressBaseCharacterId(u32(aliased))), false)))
            sAppResource::getInstance()->cancelArchive(archive);
    }
    // The aliased id's bit: the one its load set.
    writeBit(mLoaded, aliased, false);
}

void uScene::releaseAllCharacters() {
    for (s32 id = 0; id < s32(CHARACTER_SLOTS); ++id)
        if (testBit(mLoaded, id)) releaseCharacter(id, 3.0f, true);
}

// ---- The remembered cast ----

void uScene::rememberCharacters() {
    if (mRememberedValid != 0) return;
    for (u32 w = 0; w < SET_WORDS; ++w) mPending[w] = mLoaded[w];
    mRememberedValid = 1;
    mRememberedCount = 0;
    mFacialCount = 0;
    for (s32 id = 0; id < s32(CHARACTER_SLOTS) && u32(mRememberedCount) < REMEMBERED_MAX; ++id) {
        const s32 aliased = aliasId(id);
        const uCharacter* character = kxCast<uCharacter>(mCharacters[aliased].get());
        if (character == nullptr || !testBit(mLoaded, aliased)) continue;
        mRemembered[mRememberedCount] = {u16(dressBaseCharacterId(u32(character->mId))), u8(character->mPlaceNo),
                                         u8(character->mPositionNo)};
        mFacialPairs[mFacialCount][0] = u8(character->getUpperFacial());
        mFacialPairs[mFacialCount][1] = u8(character->getLowerFacial());
        ++mRememberedCount;
        ++mFacialCount;
    }
}

void uScene::reloadRememberedCharacters() {
    if (mRememberedValid == 0) return;
    for (s32 id = 1; id <= LAST_ID; ++id) {
        const s32 base = dressBaseCharacterId(u32(aliasId(id)));
        if (testBit(mPending, base)) continue;
        if (uCharacter* character = getCharacterUnit(base)) character->fadeOutAndKill(0.0f);
        releaseCharacter(base, 3.0f, true);
    }
    for (s32 id = 1; id <= LAST_ID; ++id)
        if (testBit(mPending, id)) requestCharacterLoad(id, 0);
    setStep(STEP_CAST_LOADING);
    showLoadingIcon(true, true);
}

void uScene::moveCastLoading() {
    for (s32 id = 1; id <= LAST_ID; ++id)
        if (testBit(mPending, id) && !pollCharacterLoad(id, 0)) return;
    for (u32& word : mPending) word = 0;
    setStep(STEP_CAST_PUT);
    showLoadingIcon(false, true);
}

void uScene::moveCastPut() {
    const s32 count = mRememberedCount < 0 ? 0 : mRememberedCount > s32(REMEMBERED_MAX) ? s32(REMEMBERED_MAX) : mRememberedCount;
    for (s32 n = 0; n < count; ++n) {
        const Remembered& entry = mRemembered[n];
        // A character whose archive could not be had is not put.
        if (entry.mId == 0 || !isCharacterLoaded(entry.mId)) continue;
        uCharacter* character = putCharacter(entry.mId, entry.mPosition, 0, false, 0.0f, false);
        if (character == nullptr) continue;
        character->setNoStart(true);
        if (!isCourtPlace()) character->setPosition(entry.mPosition, mPlaceNo);
        character->setUpperFacial(mFacialPairs[n][0]);
        character->setLowerFacial(mFacialPairs[n][1]);
    }
    clearRememberedCharacters();
    setStep(STEP_IDLE);
}

void uScene::clearRememberedCharacters() {
    if (mRememberedValid == 0) return;
    mRememberedValid = 0;
    mRememberedCount = 0;
    mFacialCount = 0;
    for (u32& word : mPending) word = 0;
    for (Remembered& entry : mRemembered) entry = {};
    for (auto& pair : mFacialPairs) pair[0] = pair[1] = 0;
}

}  // namespace nQK
