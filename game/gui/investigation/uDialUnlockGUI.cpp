#include "game/gui/investigation/uDialUnlockGUI.h"

#include <iterator>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObj2D.h"

KX_DEFINE_CLASS(uDialUnlockGUI, uAppGUI, 0);

namespace {

constexpr const char* kFrameSequences[] = {"DEFAULT", "DISABLE", "DECIDE", "INVISIBLE"};
constexpr s32 kDialGuideItems[] = {28, 2, 41, 56};
constexpr s32 kPanelGuideItems[] = {28, 42, 56};
constexpr s32 kStylePad = 3;
constexpr s32 kStylePointer = 4;

}  // namespace

uDialUnlockGUI::uDialUnlockGUI() : uAppGUI(LAYOUT) {}

void uDialUnlockGUI::init() {
    reload(false);
    bindParts();
    setShown(false);
}

void uDialUnlockGUI::bindParts() {
    mpFrame = kxCast<cGUIInstAnimation>(findInstance(FRAME_INSTANCE));
    mpCursorObject = kxCast<cGUIObjNull>(findChild(mpFrame, "Null_cursor"));
}

void uDialUnlockGUI::show() {
    setPlay(true);
    setShown(true);
}

void uDialUnlockGUI::hide() {
    setPlay(false);
    setShown(false);
}

void uDialUnlockGUI::setFrameState(u32 state) {
    if (mpFrame != nullptr && state < std::size(kFrameSequences)) mpFrame->setSequenceByName(kFrameSequences[state]);
}

void uDialUnlockGUI::setCursorX(f32 x) {
    if (mpCursorObject != nullptr) mpCursorObject->setPosX(x);
}

bool uDialUnlockGUI::isArrowTouched(u32 arrow, const KxVector2& point) {
    if (arrow > 1) return false;
    cGUIInstance* instance = findInstance(arrow == 0 ? ARROW_UP_INSTANCE : ARROW_DOWN_INSTANCE);
    return instance != nullptr && hitTestInstance(instance, point);
}

// The icons follow the input device when the request is made.
void uDialUnlockGUI::fillGuides() {
    const sInputAction* input = sInputAction::getInstance();
    const s32 style = input != nullptr && !input->isPadMode() ? kStylePointer : kStylePad;
    mDialGuide = mPanelGuide = cButtonGuideRequest{};
    for (s32 item : kDialGuideItems) mDialGuide.addItem(item, -1, style);
    for (s32 item : kPanelGuideItems) mPanelGuide.addItem(item, -1, style);
}

void uDialUnlockGUI::requestDialGuide() {
    fillGuides();
    mShownGuide = 1;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mDialGuide);
}

void uDialUnlockGUI::requestPanelGuide() {
    fillGuides();
    mShownGuide = 2;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mPanelGuide);
}

void uDialUnlockGUI::removeButtonGuide() {
    mShownGuide = 0;
    appGuiRemoveButtonGuide(this);
}
