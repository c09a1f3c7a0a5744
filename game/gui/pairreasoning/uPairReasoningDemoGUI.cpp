#include "game/gui/pairreasoning/uPairReasoningDemoGUI.h"

#include "core/object/KxDefineClass.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/variable/cGUIVariable.h"

KX_DEFINE_CLASS(uPairReasoningDemoGUI, uAppGUI, 0);

uPairReasoningDemoGUI::uPairReasoningDemoGUI() : uAppGUI(LAYOUT) {}

void uPairReasoningDemoGUI::init() {
    reload(true);
    cGUIInstance* title = findInstance("i_title");
    mpTitle = kxCast<cGUIInstAnimation>(title);
    cGUIVariable* variable = findVariable("V_switch");
    mpSwitch = kxCast<cGUIVarInt>(variable);
}

void uPairReasoningDemoGUI::move() {
    if (mpSwitch != nullptr && mpSwitch->getValue() != SWITCH_HELD && mpSwitch->getValue() != mSwitchValue)
        mpSwitch->setValue(mSwitchValue, false);
    uAppGUI::move();
}
