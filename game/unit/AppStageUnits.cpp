#include "game/unit/AppStageUnits.h"

#include "game/app/sAppSaveData.h"
#include "game/sound/sAppSound.h"

namespace {

void playSavedSes() {
    sAppSound* sound = sAppSound::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (sound != nullptr && save != nullptr) sound->playSavedSe(save->getSoundRecord());
}

}  // namespace

void nQK::uScene::restoreFromSave() { playSavedSes(); }
void nVX::uScene::restoreFromSave() { playSavedSes(); }
