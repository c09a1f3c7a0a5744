// What the QK scenario manager hands to the save data: the episode marks,
// and the records of the sound front, the fades and the filter in a saved
// game, with the court-record snapshots in memory.
#include "game/app/sAppSaveData.h"
#include "game/scenario/QKScenario.h"

namespace nQK {
namespace {

sAppSaveData* saveData() { return sAppSaveData::getInstance(); }

bool isReached(u32 episode) {
    const sAppSaveData* save = saveData();
    return save != nullptr && save->isEpisodeReached(episode);
}

void setReached(u32 episode, bool reached) {
    if (sAppSaveData* save = saveData()) save->setEpisodesReached(episode, reached ? 1 : 0);
}

}  // namespace

bool sScenario::isEpisodeReached0() const { return isReached(0); }
void sScenario::setEpisodesReached0(bool reached) { setReached(0, reached); }
bool sScenario::isEpisodeReached1() const { return isReached(1); }
void sScenario::setEpisodesReached1(bool reached) { setReached(1, reached); }
bool sScenario::isEpisodeReached2() const { return isReached(2); }
void sScenario::setEpisodesReached2(bool reached) { setReached(2, reached); }
bool sScenario::isEpisodeReached3() const { return isReached(3); }
void sScenario::setEpisodesReached3(bool reached) { setReached(3, reached); }

bool sScenario::isEpisodeSetCleared() const {
    const sAppSaveData* save = saveData();
    return save != nullptr && save->isCurrentSetCleared();
}

void sScenario::setAllEpisodesReached(bool reached) {
    if (sAppSaveData* save = saveData()) save->markAllEpisodes(reached ? 1 : 0);
}

// ---- The saved game ----

void sScenario::storeToSave(u8*) {
    sAppSaveData* save = saveData();
    if (save == nullptr || save->isGameImageLocked()) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->storeToSave(save->getSoundRecord());
    if (const sAppFade* fade = sAppFade::getInstance()) fade->storeState(save->getFadeBlock());
    if (const sAppFilter* filter = sAppFilter::getInstance()) filter->storeState(save->getFilterRecord());
}

void sScenario::loadFromSave(const u8*) {
    mLoadedFromSave = 1;
    sAppSaveData* save = saveData();
    if (save == nullptr) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->loadFromSave(save->getSoundRecord());
    if (sAppFade* fade = sAppFade::getInstance()) fade->loadState(save->getFadeBlock());
    if (sAppFilter* filter = sAppFilter::getInstance()) filter->loadState(save->getFilterRecord());
}

bool sScenario::applyLoadedState() {
    mLoadedFromSave = 0;
    return false;
}

bool sScenario::isLoadedFromSave() const { return mLoadedFromSave != 0; }

void sScenario::takeSnapshot(u32 n) {
    if (n >= SNAPSHOT_COUNT) return;
    mSnapshots[n].mEvidence = mEvidenceList;
    mSnapshots[n].mCast = mCastList;
    mSnapshots[n].mValid = true;
}

void sScenario::selectSnapshot(u32 n) {
    if (n < SNAPSHOT_COUNT) mSelectedSnapshot = n;
}

void sScenario::restoreSnapshot() {
    const cSnapshot& snapshot = mSnapshots[mSelectedSnapshot];
    if (!snapshot.mValid) return;
    mEvidenceList = snapshot.mEvidence;
    mCastList = snapshot.mCast;
}

// Least form: the retry record's layout in the save data's retry area comes
// with the scenario state of the save image; until then the snapshots in
// memory are the retry point and these write and read nothing.
void sScenario::storeRetryPoint() {}
void sScenario::loadRetryPoint() {}

}  // namespace nQK
