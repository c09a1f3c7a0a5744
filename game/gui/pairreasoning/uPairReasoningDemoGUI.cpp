#include "game/gui/pairreasoning/uPairReasoningDemoGUI.h"

#include "core/object/KxDefineClass.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/variable/cGUIVariable.h"

KX_DEFINE_CLASS(uPairReasoningDemoGUI, uAppGUI, 0);

uPairReasoningDemoGUI::uPairReasoningDemoGUI() : uAppGUI(LAYOUT) {}

void uPairReasoningDemoGUI::init() {
    reload(true);
    cGUIInstance* title = findInstance("i_title");
    mpTitle = title != nullptr && title->isKindOf(&cGUIInstAnimation::DTI) ? static_cast<cGUIInstAnimation*>(title) : nullptr;
    cGUIVariable* variable = findVariable("V_switch");
    mpSwitch = variable != nullptr && variable->isKindOf(&cGUIVarInt::DTI) ? static_cast<cGUIVarInt*>(variable) : nullptr;
}

void uPairReasoningDemoGUI::move() {
    if (mpSwitch != nullptr && mpSwitch->getValue() != SWITCH_HELD && mpSwitch->getValue() != mSwitchValue)
        mpSwitch->setValue(mSwitchValue, false);
    uAppGUI::move();
}
