#include "game/gui/story/uTextcutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uTextcutGUI, uAppGUI, 0);

uTextcutGUI::uTextcutGUI() : uAppGUI(nGameGUILayout::TEXTCUT) {}

// ---- The text pages ----

#include <cstdio>

#include "app/resource/sResource.h"
#include "game/app/sAppFlag.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/story/BgFaderWhite.h"
#include "game/scenario/sScenario.h"
#include "gui/message/rGUIMessage.h"

namespace {
constexpr s32 PAGE_FLAG = 7;
}  // namespace

bool uTextcutGUI::loadAddOnText(cPage& page) {
    char file[PATH_SIZE] = {};
    char path[PATH_SIZE] = {};
    std::snprintf(file, sizeof file, "msg\\%s", page.mpAddOnFile);
    sResource* manager = sResource::getInstance();
    cResource* resource = nullptr;
    if (manager != nullptr && nAddOnContent::makePath(path, sizeof path, file))
        resource = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
    if (resource == nullptr || !resource->isKindOf(&rGUIMessage::DTI)) {
        if (resource != nullptr) manager->release(resource);
        return false;
    }
    // getMessage answers the empty text past the file's table.
    page.mText = static_cast<rGUIMessage*>(resource)->getMessage(static_cast<u32>(page.mAddOnMessage));
    manager->release(resource);
    return true;
}

void uTextcutGUI::showPage(s32 row, u32 slot) {
    if (slot >= SLOT_NUM) return;
    cPage& page = mPages[slot];
    page.mRow = row;
    page.mShown = true;
    page.mpAddOnFile = nullptr;
    page.mAddOnMessage = -1;
    if (row >= ADDON_FIRST_8 && row <= ADDON_LAST) {
        const bool eight = row < ADDON_FIRST_9;
        page.mpAddOnFile = eight ? ADDON_FILE_8 : ADDON_FILE_9;
        page.mAddOnMessage = row - (eight ? ADDON_FIRST_8 : ADDON_FIRST_9);
    }
    page.mText = "";
    if (page.mpAddOnFile != nullptr && !loadAddOnText(page)) {
        if (sScenario* scenario = sScenario::getCurrent()) scenario->setAddOnState(sScenario::ADDON_STATE_MISSING);
    }
    if (slot == 0) {
        if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, PAGE_FLAG);
    }
}

void uTextcutGUI::hide(u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPages[slot].mShown = false;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, PAGE_FLAG);
    ++mBgFaderStarts;
    resetBgFaderToWhite();
}
