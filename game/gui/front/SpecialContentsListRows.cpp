#include "game/gui/front/SpecialContentsListRows.h"

#include <cstdio>

#include "core/object/KxObject.h"
#include "game/gui/framework/uAppGUI.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

namespace nSpecialContentsRows {

u32 scrollSequence(s32 row, s32 records, bool down) {
    const s32 last = records - 1;
    if (down) return row == 0 ? SEQ_REST : row == 1 ? SEQ_DOWN_FIRST : row == last ? SEQ_DOWN_BELOW : SEQ_DOWN;
    return row == 0 ? SEQ_UP_ABOVE : row == last - 1 ? SEQ_UP_LAST : row == last ? SEQ_REST : SEQ_UP;
}

bool isInSight(s32 row, s32 visibleRows, bool scrolling) { return (row >= 1 && row <= visibleRows) || scrolling; }

void playFromStart(cGUIInstAnimation* instance, u32 sequence) {
    if (instance == nullptr) return;
    instance->setSequenceId(sequence);
    instance->setFrame(0.0f, true);
}

cGUIObjChildAnimationRoot* markOf(cGUIInstAnimation* instance, u32 id) {
    cGUIObjRoot* root = instance != nullptr ? instance->getRootObject() : nullptr;
    return root != nullptr ? kxCast<cGUIObjChildAnimationRoot>(root->findById(id)) : nullptr;
}

f32 markFrame(const cGUIObjChildAnimationRoot* mark) { return mark != nullptr ? mark->getChildFrame() : 0.0f; }

void keepInStep(cGUIObjChildAnimationRoot* mark, f32 frame) {
    if (mark == nullptr) return;
    mark->setChildAnimPlay(true);
    mark->setChildFrame(frame, true);
}

void showNumber(cGUIObjMessage* text, s32 number, bool hasItem) {
    char digits[12] = "";
    if (hasItem) std::snprintf(digits, sizeof digits, "%02d", int(number));
    uAppGUI::showMessageText(text, digits);
}

void bindTabs(uAppGUI& gui, cGUIInstance* bar, cGUIObjChildAnimationRoot** tabs, s32 count) {
    char name[32];
    for (s32 k = 0; k < count; ++k) {
        std::snprintf(name, sizeof name, "a_child_testimony%02d", int(k + 1));
        tabs[k] = bar != nullptr ? kxCast<cGUIObjChildAnimationRoot>(gui.findChild(bar, name)) : nullptr;
    }
}

void showTabs(cGUIObjChildAnimationRoot* const* tabs, s32 count, s32 current) {
    for (s32 k = 0; k < count; ++k)
        if (tabs[k] != nullptr) tabs[k]->setChildSequenceId(k == current ? TAB_SHOWN : TAB_OTHER);
}

}  // namespace nSpecialContentsRows
