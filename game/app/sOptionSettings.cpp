// The options' steps over the loaded system data.
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"

namespace {


}  // namespace

void sOption::takeSystemSettings() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return;
    const cSystemSettings& system = save->getSystemSettings();
    mBgmSetting = system.mBgmSetting;
    mSeSetting = system.mSeSetting;
}

bool sOption::applySavedLanguage() {
    sAppSaveData* save = sAppSaveData::getInstance();
    sAppGUI* gui = sAppGUI::getInstance();
    if (save == nullptr || gui == nullptr) return false;
    // The options offer the two text languages only.
    const s32 stored = save->getSystemSettings().mLanguage;
    if (stored < 0 || stored > 1 || static_cast<u32>(stored) == gui->getLanguage(0)) return false;
    gui->toggleTextLanguage();
    return true;
}
