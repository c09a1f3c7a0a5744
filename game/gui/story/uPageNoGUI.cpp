#include "game/gui/story/uPageNoGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uPageNoGUI, uAppGUI, 0);

uPageNoGUI::uPageNoGUI() : uAppGUI(nGameGUILayout::PAGE_NO) {}

void uPageNoGUI::setPage(s32 page, s32 count) {
    if (page < 1 || count < 1 || page > count) {
        mText.clear();
        return;
    }
    mText = std::to_string(page) + "/" + std::to_string(count);
}
