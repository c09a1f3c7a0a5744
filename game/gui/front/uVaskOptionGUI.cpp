#include "game/gui/front/uVaskOptionGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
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

// The set-up applies the stored page time, so pages never pace at 0 s.
void uVaskOptionGUI::init() {
    uAppGUI::init();
    setShown(false);
    if (const sOption* option = sOption::getInstance()) setPageTime(option->mPageTimeSetting);
}

void uVaskOptionGUI::setPageTime(u32 value) {
    if (value >= sAutoPlay::PAGE_DELAY_NUM) return;
    if (sOption* option = sOption::getInstance()) option->mPageTimeSetting = u8(value);
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPageAdvanceDelay = autoPlay->mPageAdvanceDelays[value];
}

void uVaskOptionGUI::setAutoPlayKind(u8 kind) {
    sOption* option = sOption::getInstance();
    if (option == nullptr) return;
    option->mAssist = kind;
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (autoPlay != nullptr && autoPlay->mActive && option->mAutoMode != 0)
        option->mAutoMode = sAutoPlay::choosesAutoPlay() ? 1 : 2;
}

void uVaskOptionGUI::finish() {
    setRoutine(FINISHED);
    const sOption* option = sOption::getInstance();
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (option != nullptr && autoPlay != nullptr && option->mAutoMode == 2) autoPlay->setAutoClear(true);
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
        if (pad != nullptr && pad->isTrigger(kBackButton)) finish();
        break;
    case AFTER_LOAD:
    case QUIT:
        finish();
        break;
    case FINISHED:
        setShown(false);
        break;
    default:
        break;
    }
}
