#include "game/gui/front/SaveLoadFileOps.h"

#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/front/uSaveDataGUI.h"

namespace {

constexpr u32 kSaveDataGUI = 19;
constexpr u32 kSaveIconGUI = 67;

template <class Gui>
Gui* fileOpsGui(u32 id) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}

uSaveDataGUI* files() { return fileOpsGui<uSaveDataGUI>(kSaveDataGUI); }

}  // namespace

namespace nSaveLoadFileOps {

void loadGame(s32 slot) {
    // A game being loaded starts auto-play's scene state afresh.
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->resetScene();
    if (uSaveDataGUI* gui = files()) gui->requestLoadGame(slot, false);
}

void saveSystem(s32 slot, bool silent, bool again, u8 optionA, u8 optionB) {
    uSaveDataGUI* gui = files();
    if (gui == nullptr) return;
    again ? gui->requestSaveSystemAgain(slot, optionA, optionB) : gui->requestSaveSystem(slot, silent, optionA, optionB);
}

void saveGame(s32 slot, bool silent, bool again, u8 optionA, u8 optionB) {
    uSaveDataGUI* gui = files();
    if (gui == nullptr) return;
    again ? gui->requestSaveGameAgain(slot, optionA, optionB) : gui->requestSaveGame(slot, silent, optionA, optionB);
}

bool isAvailable() { return files() != nullptr; }

bool isIdle() {
    const uSaveDataGUI* gui = files();
    return gui == nullptr || gui->isIdle();
}

bool failed() {
    const uSaveDataGUI* gui = files();
    return gui == nullptr || gui->isFailed();
}

bool replaced() {
    const uSaveDataGUI* gui = files();
    return gui != nullptr && gui->isReplaced();
}

void showSavingMark() {
    if (uSaveIconGUI* mark = fileOpsGui<uSaveIconGUI>(kSaveIconGUI)) mark->show();
}

void hideSavingMarkSoon() {
    if (uSaveIconGUI* mark = fileOpsGui<uSaveIconGUI>(kSaveIconGUI)) mark->hideSoon();
}

}  // namespace nSaveLoadFileOps
