#include "game/gui/story/uBattleHitDemoGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uBattleHitDemoGUI, uDemoGUI, 0);

void uBattleHitDemoGUI::move() {
    uDemoGUI::move();
    if (mActiveLeft > 0) --mActiveLeft;
}
