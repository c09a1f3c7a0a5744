#include "game/gui/front/uVaskOptionGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppPad.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uVaskOptionGUI, uAppGUI, 0);

namespace {
constexpr u32 kBackButton = 1;
}

uVaskOptionGUI::uVaskOptionGUI() : uAppGUI(nGameGUILayout::VASK_OPTION) {}

void uVaskOptionGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLoadChosen", KX_PROP_TYPE_U8, &mLoadChosen));
}

void uVaskOptionGUI::init() {
    uAppGUI::init();
    setShown(false);
}

bool uVaskOptionGUI::isPageChanged(s32) const { return false; }

void uVaskOptionGUI::move() {
    uAppGUI::move();
    const sAppPad::cPad* pad = sAppPad::getReader();
    switch (getRoutine()) {
    case OPEN:
        setShown(true);
        setRoutine(SHOWN);
        break;
    case SHOWN:
        if (pad != nullptr && pad->isTrigger(kBackButton)) setRoutine(FINISHED);
        break;
    case AFTER_LOAD:
    case QUIT:
        setRoutine(FINISHED);
        break;
    case FINISHED:
        setShown(false);
        break;
    default:
        break;
    }
}
