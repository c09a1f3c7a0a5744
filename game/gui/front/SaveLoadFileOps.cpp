#include "game/gui/front/SaveLoadFileOps.h"

#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/front/uGameIconGUIs.h"
#include "game/gui/front/uSaveGUIs.h"

namespace {

constexpr u32 kSaveDataGUI = 19;
constexpr u32 kSaveIconGUI = 67;

template <class Gui>
Gui* fileOpsGui(u32 id) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(id) : nullptr;
    return unit != nullptr && unit->isKindOf(&Gui::DTI) ? static_cast<Gui*>(unit) : nullptr;
}

uSaveDataGUI* files() { return fileOpsGui<uSaveDataGUI>(kSaveDataGUI); }

// Whether the last operation was a slot load (a routine) or a write (a job).
bool gLastWasLoad = false;
bool gNoFiles = false;

}  // namespace

namespace nSaveLoadFileOps {

void loadGame(s32 slot) {
    // A game being loaded starts auto-play's scene state afresh.
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->resetScene();
    uSaveDataGUI* gui = files();
    gNoFiles = gui == nullptr;
    gLastWasLoad = true;
    if (gui != nullptr) gui->runRoutine(uSaveDataGUI::LOAD_SLOT, slot);
}

void saveSystem(s32, bool, bool again, u8, u8) {
    uSaveDataGUI* gui = files();
    gNoFiles = gui == nullptr;
    gLastWasLoad = false;
    if (gui != nullptr) gui->startSaveSystem(again);
}

void saveGame(s32 slot, bool, bool again, u8, u8) {
    uSaveDataGUI* gui = files();
    gNoFiles = gui == nullptr || slot < 0;
    gLastWasLoad = false;
    if (!gNoFiles) gui->startSaveGame(u32(slot), again);
}

bool isIdle() {
    const uSaveDataGUI* gui = files();
    if (gui == nullptr || gNoFiles) return true;
    return gLastWasLoad ? (gui->mRno & 0xFFu) == 0 : gui->isJobDone();
}

bool failed() {
    const uSaveDataGUI* gui = files();
    if (gui == nullptr || gNoFiles) return true;
    return gLastWasLoad ? !gui->isFound() : gui->isJobFailed();
}

bool replaced() {
    const uSaveDataGUI* gui = files();
    return gui != nullptr && !gNoFiles && !gLastWasLoad && gui->isRetryRequested();
}

void showSavingMark() {
    if (uSaveIconGUI* mark = fileOpsGui<uSaveIconGUI>(kSaveIconGUI)) mark->show();
}

void hideSavingMarkSoon() {
    if (uSaveIconGUI* mark = fileOpsGui<uSaveIconGUI>(kSaveIconGUI)) mark->hideSoon();
}

}  // namespace nSaveLoadFileOps
