#include "game/gui/front/uBackBtnGUI.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjRoot.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(uBackBtnGUI, uAppGUI, 0);

namespace {

cUnit* openGUI(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? gui->peekGUI(id) : nullptr;
}

bool padTriggered(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

}  // namespace

uBackBtnGUI::uBackBtnGUI() : uAppGUI(LAYOUT) {}

uBackBtnGUI::~uBackBtnGUI() {
    cResource* messages = mpCommonMessage;
    mpCommonMessage = nullptr;
    if (messages != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(messages);
}

void uBackBtnGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpInstBtn", KX_PROP_TYPE_CLASSREF, &mpInstBtn, KX_PROP_REFERENCE));
    uAppGUI::buildPropertyList(list);
}

void uBackBtnGUI::init() {
    uAppGUI::init();
    if (mpCommonMessage == nullptr) {
        if (sAppGUI* gui = sAppGUI::getInstance()) mpCommonMessage = gui->getCommonMessage();
    }
    mpInstBtn = kxCast<cGUIInstAnimation>(findInstance(BUTTON_INSTANCE));
    if (mpInstBtn != nullptr) {
        setPlay(false);
        cGUIObjRoot* root = mpInstBtn->getRootObject();
        mpText = root != nullptr ? root->findById(TEXT_OBJECT) : nullptr;
    }
    setPriority(DRAW_PRIORITY);
}

void uBackBtnGUI::show(bool variant) {
    mStatus &= ~(STATUS_PRESSED | STATUS_DISABLED | STATUS_INPUT_TAKEN);
    setStatus(STATUS_VARIANT, variant);
    setRoutine(ENTERING);
}

bool uBackBtnGUI::isUsable() const {
    const uSysMsgGUI* dialog = kxCast<uSysMsgGUI>(openGUI(DIALOG_GUI));
    if (dialog != nullptr && dialog->isBusy()) return false;
    const uSaveLoadGUI* saveLoad = kxCast<uSaveLoadGUI>(openGUI(SAVE_LOAD_GUI));
    if (saveLoad != nullptr && !saveLoad->isSettled()) return false;
    return (mStatus & STATUS_DISABLED) == 0;
}

bool uBackBtnGUI::isPointerOnButton() {
    if (mpInstBtn == nullptr || !isUsable()) return false;
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return false;
    const s32 hit = hitTest(KxVector2{input->getTouchPosX(), input->getTouchPosY()});
    return hit >= 0 && u32(hit) == mpInstBtn->mId;
}

void uBackBtnGUI::move() {
    uAppGUI::move();
    if (mpInstBtn == nullptr) return;
    setStatus(STATUS_INPUT_TAKEN, false);
    switch (getRoutine()) {
    case ENTERING: enterStep(); break;
    case LEAVING: leaveStep(); break;
    case WAITING: waitStep(); break;
    case HELD: heldStep(); break;
    case PRESSED:
        if (isButtonFinished()) {
            setStatus(STATUS_PRESSED, true);
            setRoutine(HIDDEN);
        }
        break;
    default:
        break;
    }
}

void uBackBtnGUI::enterStep() {
    if (getSubStep() == 0) {
        setPlay(true);
        play((mStatus & STATUS_VARIANT) != 0 ? SEQ_ENTRANCE : SEQ_NORMAL);
        setRoutine(ENTERING, 1);
    } else if (isButtonFinished()) {
        mpInstBtn->setMouseReaction(true);
        setRoutine(WAITING);
    }
}

void uBackBtnGUI::leaveStep() {
    if (getSubStep() == 0) {
        play(SEQ_LEAVE);
        setRoutine(LEAVING, 1);
    } else if (isButtonFinished()) {
        setRoutine(HIDDEN);
    }
}

void uBackBtnGUI::waitStep() {
    if (isPointerOnButton() && padTriggered(PAD_POINTER)) {
        play(SEQ_HELD);
        setRoutine(HELD);
        return;
    }
    const cUnit* options = openGUI(OPTIONS_GUI);
    if (isUsable() && (options == nullptr || !options->isShown()) && padTriggered(PAD_BACK)) decide();
}

void uBackBtnGUI::heldStep() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    const bool on = pad != nullptr && pad->isOn(PAD_POINTER);
    const bool onButton = isPointerOnButton();
    if (on) {
        if (onButton) return;
        play(SEQ_NORMAL);
        setRoutine(WAITING);
        if (nAreaService::liveSet() == sLauncher::EPISODE_VX) setStatus(STATUS_INPUT_TAKEN, true);
        return;
    }
    // A release counts only on the button: a press that slid off in the
    // frame it was let go of is no press (isPointerOnButton holds isUsable).
    if (pad != nullptr && pad->isRelease(PAD_POINTER) && onButton) {
        decide();
        return;
    }
    play(SEQ_NORMAL);
    setRoutine(WAITING);
}

void uBackBtnGUI::decide() {
    if (sAppSound* sound = sAppSound::getInstance()) {
        switch (nAreaService::liveSet()) {
        case sLauncher::EPISODE_VX: sound->requestSeVX(0, s32(PRESS_SE), nullptr, false); break;
        case sLauncher::EPISODE_QK: sound->requestSeQK(0, s32(PRESS_SE), nullptr, false); break;
        default: break;
        }
    }
    play(SEQ_PRESSED);
    setRoutine(PRESSED);
    setStatus(STATUS_INPUT_TAKEN, true);
}

void uBackBtnGUI::play(u32 sequence) {
    if (mpInstBtn != nullptr) mpInstBtn->setSequenceId(sequence);
}

bool uBackBtnGUI::isButtonFinished() const { return mpInstBtn == nullptr || mpInstBtn->isFinished(); }
