#include "game/gui/story/uTextcutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uTextcutGUI, uAppGUI, 0);

uTextcutGUI::uTextcutGUI() : uAppGUI(nGameGUILayout::TEXTCUT) {}

// ---- The text pages ----

#include "game/app/sAppFlag.h"

namespace {
constexpr s32 PAGE_FLAG = 7;
}  // namespace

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
    if (slot == 0) {
        if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, PAGE_FLAG);
    }
}

void uTextcutGUI::hide(u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPages[slot].mShown = false;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, PAGE_FLAG);
    ++mBgFaderStarts;
}
