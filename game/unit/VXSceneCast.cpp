// The VX scene's cast: character archives requested and polled by id (no
// alias, no costumes, no loaded set), characters put on stage, found,
// placed and taken off.
#include <cmath>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/StageSceneParts.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

constexpr s32 kFirstBank = 31;
constexpr s32 kKeptBanks[] = {1, 2, 3, 9, 12, 17};

const APP_TABLE_ID_CHARACTER::LIST* characterRow(s32 id) {
    const sAppTable* set = uScene::tables();
    return id >= 0 && set != nullptr ? kxTableRow(set->mID_CHARACTER, static_cast<u32>(id)) : nullptr;
}

const char* archiveOf(s32 id) {
    const APP_TABLE_ID_CHARACTER::LIST* row = characterRow(id);
    return row != nullptr && row->archive.text()[0] != '\0' ? row->archive.text() : nullptr;
}

sAppResource* archives() {
    sAppResource* resources = sAppResource::getInstance();
    return resources != nullptr && resources->isArchiveEnabled() ? resources : nullptr;
}


// A camera turned away rests back over the frames (one while a save loads).
void restStageCamera(f32 frames) {
    const sAppCamera* cameras = sAppCamera::getInstance();
    cUnit* second = cameras != nullptr ? cameras->getAltStageCamera() : nullptr;
    if (second == nullptr || !second->isKindOf(&uAppMotionCamera::DTI) || !second->getMove() || !second->getDraw()) return;
    auto* camera = static_cast<uAppMotionCamera*>(second);
    if (std::fabs(camera->mRotationX) > camera->mLowerToResetX || std::fabs(camera->mRotationY) > camera->mLowerToResetY) {
        const sScenario* running = nScene::scenario();
        camera->setRotateTarget({}, running != nullptr && running->isLoadingSave() ? 1.0f : frames);
    }
}

}  // namespace

uCharacter* uScene::getCharacterUnit(s32 id) const { return kxCast<uCharacter>(getCharacter(id)); }

uCharacter* uScene::findCharacterAtPosition(s32 position) const {
    for (const cUnitRef& slot : mCharacters)
        if (uCharacter* character = kxCast<uCharacter>(slot.get()); character != nullptr && character->getPosition() == position)
            return character;
    return nullptr;
}

bool uScene::hasCharacters() const {
    for (const cUnitRef& slot : mCharacters)
        if (slot.get() != nullptr) return true;
    return false;
}

bool uScene::requestCharacterLoad(s32 id, s32) {
    sAppResource* resources = archives();
    const char* archive = archiveOf(id);
    return resources != nullptr && archive != nullptr && resources->requestArchive(5, archive, true);
}

// With archives off a character is there to be put at once. A row without
// an archive, or an archive that failed, ends the wait too: nothing more is
// coming, and the character's own resource decides whether it can be put.
bool uScene::pollCharacterLoad(s32 id, s32) {
    if (characterRow(id) == nullptr) return false;
    sAppResource* resources = archives();
    if (resources == nullptr) return true;
    const char* archive = archiveOf(id);
    if (archive == nullptr) return true;
    bool failed = false;
    const bool loaded = resources->isArchiveLoaded(archive, failed);
    if (failed) return true;
    if (!loaded) return false;
    if (sAppSound* sound = sAppSound::getInstance()) sound->loadSeBankVX(id + kFirstBank);
    return true;
}

// The character unit stays; only its bank and archive go.
void uScene::releaseCharacter(s32 id, f32, bool releaseBank) {
    sAppResource* resources = archives();
    if (resources == nullptr || characterRow(id) == nullptr) return;
    bool kept = false;
    for (s32 k : kKeptBanks) kept = kept || k == id;
    sAppSound* sound = sAppSound::getInstance();
    if (releaseBank && !kept && sound != nullptr) sound->releaseSeBankVX(id + kFirstBank);
    if (const char* archive = archiveOf(id)) resources->cancelArchive(archive);
}

void uScene::releaseAllCharacters() {
    for (s32 id = 0; id < 110; ++id) releaseCharacter(id, 3.0f, true);
}

// An occupied slot answers its character unchanged; a new one, owned by the
// stage and lit by state bit 0 until its first move, fades in at its
// position with its initial action.
cUnit* uScene::putCharacter(s32 id, s32 position, s32 action, bool light, f32 frames) {
    if (id < 0 || id >= static_cast<s32>(CHARACTER_SLOTS)) return nullptr;
    if (cUnit* present = getCharacter(id)) return present;
    sAppUnit* units = sAppUnit::getInstance();
    const APP_TABLE_ID_CHARACTER::LIST* row = characterRow(id);
    uFSMCharacter* made = units != nullptr && row != nullptr ? units->createVXCharacter(id, row->path.text()) : nullptr;
    if (made == nullptr) return nullptr;
    made->mId = id;
    setCharacter(static_cast<u32>(id), made);
    made->setOwnerScene(this);
    made->mState = light ? made->mState | uCharacter::STATE_TALKING : made->mState & ~uCharacter::STATE_TALKING;
    made->setDrawView(2);
    made->mSeCtrl.setPlayFlag(true);
    restStageCamera(mRotationFrame);
    made->fadeIn(frames);
    made->requestPosition(position, false);
    made->setInitialAction(action);
    return made;
}

void uScene::setCharacterPosition(s32 id, s32 position, bool deferred) {
    if (uCharacter* character = getCharacterUnit(id)) character->requestPosition(position, deferred);
}

void uScene::killCharacter(s32 id, f32 frames) {
    if (uCharacter* character = getCharacterUnit(id)) character->fadeOutAndKill(frames);
}

void uScene::killAllCharacters(f32 frames) {
    nStageScene::killAll<uCharacter>(mCharacters, frames);
}

void uScene::resetCharacters() {
    nStageScene::forEachCharacter<uCharacter>(mCharacters, [](uCharacter& character) {
        character.resetFacing();
        character.mActionCtrl.mUpperFacialIndex = 0;
        character.mActionCtrl.mLowerFacialIndex = 0;
    });
}

void uScene::applyCharacterCutPositions() {
    ++mCutPlacements;
    nStageScene::applyLookDownCuts<uCharacter>(mCharacters);
}

void uScene::setCharactersPlayable(bool playable) {
    nStageScene::forEachCharacter<uCharacter>(mCharacters,
                                              [playable](uCharacter& character) { character.mSeCtrl.setPlayFlag(playable); });
}

}  // namespace nVX
