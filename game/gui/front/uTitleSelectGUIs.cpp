#include "game/gui/front/uTitleSelectGUIs.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObject.h"

KX_DEFINE_CLASS(uTitleSelectGUI, uAppGUI, 0);

namespace {

using namespace nTitleGUI;

constexpr u32 kSelectPriority = 10;

void setVisible(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setVisible(on);
}

void setMouseReaction(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setMouseReaction(on);
}

}  // namespace

// ---- uTitleSelectGUI ----

namespace {
enum SelectSequence : u32 {
    LOGO_OUT_LEFT = 1000004,
    LOGO_OUT_RIGHT = 1000005,
    LOGO_IN_RIGHT = 1000009,
    LOGO_IN_LEFT = 1000010
};
constexpr u32 kSelectEntranceFlow = 4;
}  // namespace

uTitleSelectGUI::uTitleSelectGUI() : uAppGUI(LAYOUT) {}

void uTitleSelectGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mButtonCursor", KX_PROP_TYPE_S32, &mButtonCursor));
    list.add(KxProperty::field(this, "mSetIndex", KX_PROP_TYPE_S32, &mSetIndex));
}

void uTitleSelectGUI::init() {
    uAppGUI::init();
    mMessages.load(isJapaneseText() ? MESSAGES : "msgCommon\\titleSelect_eng");
    for (s32 i = 0; i < BUTTON_NUM; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "i_menu_panel%d", i);
        mButtons[i] = findInstance(name);
        if (i == mButtonCursor) setSequence(*this, mButtons[i], SEQ_CURSOR);
        mLabels[i] = findChild(mButtons[i], "m_menu");
        showText(mLabels[i], mMessages.text(i));
        setMouseReaction(mButtons[i], false);
    }
    setVisible(findInstance("Null_title_top1"), true);
    mpArrowRight = findInstance("i_arrow_R");
    mpArrowLeft = findInstance("i_arrow_L");
    setShown(true);
    if (const nGUI::FlowRecord* entrance = findFlow(kSelectEntranceFlow)) {
        setPlay(true);
        gotoFlow(entrance, true);
    }
    mLogos[0] = findInstance("i_titlelogo1");
    mLogos[1] = findInstance("i_titlelogo2");
    for (cGUIInstance* logo : mLogos) setMouseReaction(logo, false);
    showLogos();
    setPriority(kSelectPriority);
    setRoutine(SET_UP);
    mGuide = backButtonGuide();
}

void uTitleSelectGUI::showLogos() {
    for (s32 i = 0; i < BUTTON_NUM; ++i) setVisible(mLogos[i], i == mSetIndex);
}

void uTitleSelectGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case SET_UP:
        for (cGUIInstance* logo : mLogos) setSequence(*this, logo, SEQ_NORMAL);
        showLogos();
        setSequence(*this, mpArrowRight, SEQ_NORMAL);
        setSequence(*this, mpArrowLeft, SEQ_NORMAL);
        setRoutine(ENTERING);
        break;
    case ENTERING:
    case REENTERING:
        if (arePanelsFinished() && isLogoFinished()) setRoutine(IDLE);
        break;
    default:
        break;
    }
    // An arrow back from its own sequence idles on the other arrow's frame.
    for (cGUIInstance* arrow : {mpArrowRight, mpArrowLeft}) {
        const u32 sequence = sequenceOf(arrow);
        if (!isFinished(arrow) || sequence == SEQ_NORMAL || sequence == SEQ_LEAVE) continue;
        setSequence(*this, arrow, SEQ_NORMAL);
        keepInStep(arrow == mpArrowRight ? mpArrowLeft : mpArrowRight, arrow);
    }
    for (s32 i = 0; i < BUTTON_NUM; ++i) {
        const u32 sequence = sequenceOf(mButtons[i]);
        if (isFinished(mButtons[i]) && sequence != SEQ_ENTRANCE && sequence != SEQ_LEAVE)
            setSequence(*this, mButtons[i], i == mButtonCursor ? SEQ_CURSOR : SEQ_NORMAL);
    }
}

void uTitleSelectGUI::pushButtonGuide() { nTitleGUI::pushButtonGuide(this, mGuide); }

void uTitleSelectGUI::refreshPanels() {
    for (s32 i = 0; i < BUTTON_NUM; ++i) setSequence(*this, mButtons[i], i == mButtonCursor ? SEQ_CURSOR : SEQ_NORMAL);
}

bool uTitleSelectGUI::setCursor(s32 index) {
    const bool unchanged = index == mButtonCursor;
    if (!unchanged) {
        playSequence(*this, getButton(mButtonCursor), SEQ_NORMAL);
        mButtonCursor = index;
    }
    playSequence(*this, getButton(mButtonCursor), SEQ_CURSOR);
    return unchanged;
}

bool uTitleSelectGUI::isPointerOnPanel(const KxVector2& point, s32 index) {
    return isPointOnHit(*this, getButton(index), point);
}

s32 uTitleSelectGUI::hitArrows(const KxVector2& point) {
    if (isPointOnHit(*this, mpArrowLeft, point)) return ARROW_LEFT;
    if (isPointOnHit(*this, mpArrowRight, point)) return ARROW_RIGHT;
    return ARROW_NONE;
}

void uTitleSelectGUI::turn(cGUIInstance* arrow, u32 outgoing, u32 incoming) {
    setSequence(*this, arrow, SEQ_DECIDED);
    for (cGUIInstance* logo : mLogos) setVisible(logo, true);
    setSequence(*this, mLogos[mSetIndex], outgoing);
    mSetIndex = 1 - mSetIndex;
    setSequence(*this, mLogos[mSetIndex], incoming);
    setPlay(true);
}

void uTitleSelectGUI::setLogoSpeed(f32 speed) {
    if (auto* logo = kxCast<cGUIInstAnimation>(mLogos[mSetIndex])) logo->setSpeed(speed);
}

void uTitleSelectGUI::turnRight() { turn(mpArrowRight, LOGO_OUT_RIGHT, LOGO_IN_RIGHT); }
void uTitleSelectGUI::turnLeft() { turn(mpArrowLeft, LOGO_OUT_LEFT, LOGO_IN_LEFT); }

void uTitleSelectGUI::decide() {
    playSequence(*this, getButton(mButtonCursor), SEQ_DECIDED);
    setSequence(*this, mLogos[mSetIndex], SEQ_DECIDED);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

bool uTitleSelectGUI::arePanelsFinished() { return isFinished(mButtons[0]) && isFinished(mButtons[1]); }
bool uTitleSelectGUI::isLogoFinished() { return isFinished(mLogos[mSetIndex]); }

void uTitleSelectGUI::leave() {
    setPlay(true);
    setRoutine(LEAVING);
    setLogoSpeed(LEAVE_SPEED);
    setSequence(*this, mLogos[mSetIndex], SEQ_LEAVE);
    setSequence(*this, mpArrowRight, SEQ_LEAVE);
    setSequence(*this, mpArrowLeft, SEQ_LEAVE);
    for (cGUIInstance* button : mButtons) {
        playSequence(*this, button, SEQ_LEAVE);
        setMouseReaction(button, false);
    }
}

bool uTitleSelectGUI::isLeaveFinished() {
    const bool done = isLogoFinished() && isFinished(mpArrowRight) && isFinished(mpArrowLeft) && arePanelsFinished();
    if (done) setRoutine(LEFT);
    return done;
}

void uTitleSelectGUI::enterPanels() {
    for (cGUIInstance* button : mButtons) setSequence(*this, button, SEQ_ENTRANCE);
}

void uTitleSelectGUI::leavePanels() {
    for (cGUIInstance* button : mButtons) setSequence(*this, button, SEQ_LEAVE);
}

void uTitleSelectGUI::reenter() {
    setPlay(true);
    setLogoSpeed(REST_SPEED);
    setSequence(*this, mLogos[mSetIndex], SEQ_NORMAL);
    setSequence(*this, mpArrowRight, SEQ_ENTRANCE);
    setSequence(*this, mpArrowLeft, SEQ_ENTRANCE);
    for (s32 i = 0; i < BUTTON_NUM; ++i) {
        playSequence(*this, mButtons[i], i == mButtonCursor ? SEQ_CURSOR : SEQ_NORMAL);
        setMouseReaction(mButtons[i], true);
        // Each label stays on the frame of its panel's text.
        if (mLabels[i] != nullptr) mLabels[i]->setFrame(f32(i), true);
    }
    setShown(true);
    setRoutine(REENTERING);
}

