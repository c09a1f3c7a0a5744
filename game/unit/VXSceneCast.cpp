// The VX scene's cast: character archives requested and polled by id (no
// alias, no costumes, no loaded set), characters put on stage and taken
// off, and the opening demo's start.
#include "app/main/sSkeletonMain.h"
#include "game/app/sAppFlag.h"
#include "game/resource/sAppResource.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

constexpr s32 kFirstBank = 31;
constexpr s32 kKeptBanks[] = {1, 2, 3, 9, 12, 17};
constexpr f32 kDemoFadeFrames = 8.0f;

const ::sAppTable* gTables = nullptr;

const sAppTable* tables() {
    const sSkeletonMain* main = sSkeletonMain::getInstance();
    const ::sAppTable* set = gTables != nullptr ? gTables : main != nullptr ? main->getAppTable() : nullptr;
    return set != nullptr && set->isKindOf(&sAppTable::DTI) ? static_cast<const sAppTable*>(set) : nullptr;
}

const APP_TABLE_ID_CHARACTER::LIST* characterRow(s32 id) {
    const sAppTable* set = tables();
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

}  // namespace

void uScene::useTables(const ::sAppTable* tables) { gTables = tables; }

bool uScene::requestCharacterLoad(s32 id, s32) {
    sAppResource* resources = archives();
    const char* archive = archiveOf(id);
    return resources != nullptr && archive != nullptr && resources->requestArchive(5, archive, true);
}

// With archives off a character is there to be put at once.
bool uScene::pollCharacterLoad(s32 id, s32) {
    if (characterRow(id) == nullptr) return false;
    sAppResource* resources = archives();
    if (resources == nullptr) return true;
    const char* archive = archiveOf(id);
    bool failed = false;
    if (archive == nullptr || !resources->isArchiveLoaded(archive, failed) || failed) return false;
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

// An occupied slot answers its character unchanged; a new one fades in at
// its position with its initial action.
cUnit* uScene::putCharacter(s32 id, s32 position, s32 action, bool, f32 frames) {
    if (id < 0 || id >= static_cast<s32>(CHARACTER_SLOTS)) return nullptr;
    if (cUnit* present = getCharacter(id)) return present;
    sAppUnit* units = sAppUnit::getInstance();
    const APP_TABLE_ID_CHARACTER::LIST* row = characterRow(id);
    uFSMCharacter* made = units != nullptr && row != nullptr ? units->createVXCharacter(id, row->path.text()) : nullptr;
    if (made == nullptr) return nullptr;
    made->mId = id;
    setCharacter(static_cast<u32>(id), made);
    made->fadeIn(frames);
    made->requestPosition(position, false);
    made->setInitialAction(action);
    return made;
}

void uScene::killCharacter(s32 id, f32 frames) {
    cUnit* unit = getCharacter(id);
    if (unit != nullptr && unit->isKindOf(&uCharacter::DTI)) static_cast<uCharacter*>(unit)->fadeOutAndKill(frames);
}

void uScene::setCharactersPlayable(bool playable) {
    for (u32 id = 0; id < CHARACTER_SLOTS; ++id) {
        cUnit* unit = getCharacterSlot(id);
        if (unit != nullptr && unit->isKindOf(&uCharacter::DTI)) static_cast<uCharacter*>(unit)->mSeCtrl.setPlayFlag(playable);
    }
}

// Row 0's fade lasts the frames of movie row 0.
void uScene::playOpeningDemo(s32 row) {
    const sAppTable* set = tables();
    if (row < 0 || set == nullptr || kxTableRow(set->mID_OPDEMO, static_cast<u32>(row)) == nullptr) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, 2);
    f32 frames = kDemoFadeFrames;
    if (row == 0) {
        const auto* movie = kxTableRow(set->mID_MOVIE, 0);
        frames = movie != nullptr ? movie->fadeInFrame : 0.0f;
    }
    const sAppFade* fade = sAppFade::getInstance();
    if (uMasterFader* fader = fade != nullptr ? fade->getMasterFader() : nullptr) {
        fader->start(1.0f, 0.0f, frames, fader->mColor);
        fader->start(1.0f, 0.0f, frames, fader->mColor);
    }
    mOpeningDemoNo = row;
    mOpeningDemoFadeFrames = frames;
    ++mOpeningDemoStarts;
}

}  // namespace nVX
