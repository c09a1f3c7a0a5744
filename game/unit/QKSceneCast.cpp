// The QK scene's cast: which character archives are loaded, the characters
// it puts on stage and takes off, and the opening demo's start.
#include "game/app/DressCharacterIds.h"
#include "game/app/sAppFlag.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr s32 kFirstBank = 31;
// The characters whose SE banks stay loaded when their archives go.
constexpr s32 kKeptBanks[] = {1, 2, 3, 8, 9, 12, 19};
// The master fade that opens every demo but 5.
constexpr f32 kDemoFadeFrames = 8.0f;
constexpr s32 kSilentDemo = 5;

bool inSlots(s32 id) { return id >= 0 && id < static_cast<s32>(uScene::CHARACTER_SLOTS); }

// Id 4 stands for 110 while system flag 73 is set.
s32 aliased(s32 id) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return id == 4 && flags != nullptr && flags->getFlag(0, 73) ? 110 : id;
}

const APP_TABLE_ID_CHARACTER::LIST* characterRow(s32 id) {
    const sAppTable* tables = sScenario::getQKTables();
    return inSlots(id) && tables != nullptr ? kxTableRow(tables->mID_CHARACTER, static_cast<u32>(id)) : nullptr;
}

// The archive of the costume the character wears; null without a row or
// with an empty path.
const char* archiveOf(s32 id) {
    const APP_TABLE_ID_CHARACTER::LIST* row = characterRow(dressVariantCharacterId(static_cast<u32>(id), false));
    return row != nullptr && row->archive.text()[0] != '\0' ? row->archive.text() : nullptr;
}

sAppResource* archives() {
    sAppResource* resources = sAppResource::getInstance();
    return resources != nullptr && resources->isArchiveEnabled() ? resources : nullptr;
}

uCharacter* asCharacter(cUnit* unit) {
    return unit != nullptr && unit->isKindOf(&uCharacter::DTI) ? static_cast<uCharacter*>(unit) : nullptr;
}

bool keepsBank(s32 id) {
    for (s32 kept : kKeptBanks) {
        if (kept == id) return true;
    }
    return false;
}

}  // namespace

bool uScene::isCharacterLoaded(s32 id) const {
    id = aliased(id);
    return inSlots(id) && (mCharacterLoaded[id / 32] >> (id % 32) & 1u) != 0;
}

// With archives off the character counts as loaded at once.
bool uScene::requestCharacterLoad(s32 id, s32) {
    const s32 base = dressBaseCharacterId(static_cast<u32>(aliased(id)));
    if (!inSlots(base) || isCharacterLoaded(base)) return false;
    sAppResource* resources = archives();
    if (resources == nullptr) {
        mCharacterLoaded[base / 32] |= 1u << (base % 32);
        return true;
    }
    const char* archive = archiveOf(base);
    return archive != nullptr && resources->requestArchive(CHARACTER_ARCHIVE_LIST, archive, true);
}

// A missing or failed archive keeps the answer false, so a waiting command
// keeps waiting as its loads have not come. With archives off the loaded
// bit answers.
bool uScene::pollCharacterLoad(s32 id, s32) {
    id = aliased(id);
    if (!inSlots(id)) return false;
    sAppResource* resources = archives();
    if (resources == nullptr) return isCharacterLoaded(id);
    const char* archive = archiveOf(id);
    bool failed = false;
    if (archive == nullptr || !resources->isArchiveLoaded(archive, failed) || failed) return false;
    if (!isCharacterLoaded(id)) {
        mCharacterLoaded[id / 32] |= 1u << (id % 32);
        if (sAppSound* sound = sAppSound::getInstance()) sound->loadSeBankQK(id + kFirstBank);
    }
    return true;
}

void uScene::releaseCharacter(s32 id, f32, bool releaseBank) {
    if (!inSlots(id)) return;
    const s32 slot = aliased(id);
    if (uCharacter* character = asCharacter(getCharacterSlot(static_cast<u32>(slot)))) character->fadeOutAndKill(0.0f);
    if (sAppResource* resources = archives()) {
        sAppSound* sound = sAppSound::getInstance();
        if (releaseBank && !keepsBank(id) && sound != nullptr) sound->releaseSeBankQK(id + kFirstBank);
        if (const char* archive = archiveOf(dressBaseCharacterId(static_cast<u32>(slot)))) resources->cancelArchive(archive);
    }
    mCharacterLoaded[id / 32] &= ~(1u << (id % 32));
}

void uScene::releaseAllCharacters() {
    for (s32 id = 0; id < static_cast<s32>(CHARACTER_SLOTS); ++id) {
        if (isCharacterLoaded(id)) releaseCharacter(id, 3.0f, true);
    }
}

// An occupied slot keeps its character (unless it is replaced, its owner
// having let it go); a new one is made from the row of the costume worn.
cUnit* uScene::putCharacter(s32 id, s32 position, s32 action, bool light, f32 frames, bool replace) {
    id = aliased(id);
    if (!inSlots(id)) return nullptr;
    const u32 slot = static_cast<u32>(id);
    uCharacter* character = asCharacter(getCharacterSlot(slot));
    if (character != nullptr && !replace) {
        character->setAction(action);
        if (position >= 0) character->requestPosition(position, false);
        return character;
    }
    setCharacter(slot, nullptr);
    sAppUnit* units = sAppUnit::getInstance();
    const APP_TABLE_ID_CHARACTER::LIST* row = characterRow(dressVariantCharacterId(slot, false));
    uFSMCharacter* made = units != nullptr && row != nullptr ? units->createQKCharacter(id, row->path.text()) : nullptr;
    if (made == nullptr) return nullptr;
    made->mId = id;
    setCharacter(slot, made);
    made->mState = light ? made->mState | uCharacter::STATE_TALKING : made->mState & ~uCharacter::STATE_TALKING;
    made->setDrawView(2);
    made->mSeCtrl.mPlayFlag = true;
    made->fadeIn(frames);
    if ((made->mState & uCharacter::STATE_EFFECT_MODE) != 0 && frames > 0.0f) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->requestBgmQK(3, 70, 1.0f, false);
    }
    if (position >= 0) made->requestPosition(position, false);
    made->setInitialAction(action);
    return made;
}

void uScene::killCharacter(s32 id, f32 frames) {
    if (uCharacter* character = asCharacter(getCharacter(id))) character->fadeOutAndKill(frames);
}

void uScene::killAllCharacters(f32 frames) {
    for (u32 slot = 0; slot < CHARACTER_SLOTS; ++slot) {
        if (uCharacter* character = asCharacter(getCharacterSlot(slot))) character->fadeOutAndKill(frames);
    }
}

void uScene::resetCharacters() {
    for (u32 slot = 0; slot < CHARACTER_SLOTS; ++slot) {
        uCharacter* character = asCharacter(getCharacterSlot(slot));
        if (character == nullptr) continue;
        character->resetFacing();
        character->setUpperFacial(0);
        character->setLowerFacial(0);
    }
}

// The positions of the group: 24-30 and 41-45.
void uScene::deletePositionGroupCharacters() {
    for (u32 slot = 0; slot < CHARACTER_SLOTS; ++slot) {
        uCharacter* character = asCharacter(getCharacterSlot(slot));
        const s32 p = character != nullptr ? character->getPositionNo() : -1;
        if ((p >= 24 && p <= 30) || (p >= 41 && p <= 45)) character->requestDelete();
    }
}

cUnit* uScene::findCharacterAtPosition(s32 position) const {
    for (u32 slot = 0; slot < CHARACTER_SLOTS; ++slot) {
        uCharacter* character = asCharacter(getCharacterSlot(slot));
        if (character != nullptr && character->getPositionNo() == position) return character;
    }
    return nullptr;
}

bool uScene::hasCharacters() const {
    for (u32 slot = 0; slot < CHARACTER_SLOTS; ++slot) {
        if (getCharacterSlot(slot) != nullptr) return true;
    }
    return false;
}

// The demo's seen bit is read before it is set, so a second start of the
// same demo finds it seen; demo 5 never counts as seen and opens without
// the fade. The demo's schedule comes with the stage's demo slots.
void uScene::playOpeningDemo(s32 row) {
    const sAppTable* tables = sScenario::getQKTables();
    if (row < 0 || tables == nullptr || kxTableRow(tables->mID_OPDEMO, static_cast<u32>(row)) == nullptr) return;
    sAppFlag* flags = sAppFlag::getInstance();
    mOpeningDemoSeen = false;
    if (flags != nullptr && row < 32) {
        mOpeningDemoSeen = row != kSilentDemo && flags->mOpDemoFlagQK.test(row);
        flags->mOpDemoFlagQK.assign(row, true);
    }
    if (row != kSilentDemo) {
        if (flags != nullptr) flags->setFlag(0, 2);
        const sAppFade* fade = sAppFade::getInstance();
        if (uMasterFader* fader = fade != nullptr ? fade->getMasterFader() : nullptr) {
            fader->start(1.0f, 0.0f, kDemoFadeFrames, fader->mColor);
            fader->start(1.0f, 0.0f, kDemoFadeFrames, fader->mColor);
        }
    }
    mOpeningDemoNo = row;
    ++mOpeningDemoStarts;
    mSceneState = STATE_OPENING_DEMO;
}

}  // namespace nQK
