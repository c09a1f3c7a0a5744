#include "game/gui/framework/uLoadingIconGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstance.h"

KX_DEFINE_CLASS(uLoadingIconGUI, uAppGUI, 0);

namespace {

constexpr u32 SAVE_ICON_ID = 67;

// The saving indicator takes the place of the loading one while it is drawn.
bool isSaveIconDrawn() {
    const sAppGUI* guis = sAppGUI::getInstance();
    const cUnit* icon = guis != nullptr ? guis->peekGUI(SAVE_ICON_ID) : nullptr;
    return icon != nullptr && icon->isShown();
}

// Bit 5 of the current episode set's flag word keeps the indicator hidden;
// the collection level has no such word.
constexpr u32 FLAG_NO_LOADING_ICON = 1u << 5;

bool isIconSuppressed() {
    sAppFlag* flags = sAppFlag::getInstance();
    const sLauncher* launcher = sLauncher::getInstance();
    const u32* word = flags != nullptr && launcher != nullptr ? flags->getEpisodeFlagWord(launcher->getEpisodeSet()) : nullptr;
    return word != nullptr && (*word & FLAG_NO_LOADING_ICON) != 0;
}

}  // namespace

uLoadingIconGUI::uLoadingIconGUI() : uAppGUI(nGameGUILayout::LOADING_ICON) {}

void uLoadingIconGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mNowLoading", KX_PROP_TYPE_BOOL, &mNowLoading));
    uAppGUI::buildPropertyList(list);
}

void uLoadingIconGUI::init() {
    uAppGUI::init();
    mpInstLoad = uGUI::findInstance(ICON_INSTANCE_ID);
    if (mpInstLoad != nullptr) mpInstLoad->setActive(true);
    setIconVisible(false);
    // Above every other GUI; higher still where the GUI takes extended
    // priorities.
    setPriority(getManual3DPriority() ? EXTENDED_PRIORITY : PRIORITY_MAX);
    setRoutine(HIDDEN, 0);
}

void uLoadingIconGUI::setIconVisible(bool on) {
    if (mpInstLoad != nullptr) mpInstLoad->setVisible(on);
}

bool uLoadingIconGUI::isIconVisible() const { return mpInstLoad != nullptr && mpInstLoad->getVisible(); }

void uLoadingIconGUI::show(bool delay) {
    if (isIconSuppressed()) return;
    mNowLoading = true;
    mDelay = delay;
}

void uLoadingIconGUI::hide(bool animate) {
    mNowLoading = false;
    if (animate) return;
    setIconVisible(false);
    setRoutine(HIDDEN, 0);
}

namespace {

enum Sequence : u32 { SEQ_LOOP = 1, SEQ_OPEN = 2, SEQ_CLOSE = 3 };

}  // namespace

void uLoadingIconGUI::playIcon(u32 sequence) {
    if (mpInstLoad != nullptr && mpInstLoad->isKindOf(&cGUIInstAnimation::DTI))
        setInstanceSequence(static_cast<cGUIInstAnimation*>(mpInstLoad), sequence);
}

bool uLoadingIconGUI::isIconSequenceFinished() const {
    // An icon without an animation has nothing to wait for.
    if (mpInstLoad == nullptr || !mpInstLoad->isKindOf(&cGUIInstAnimation::DTI)) return true;
    return static_cast<cGUIInstAnimation*>(mpInstLoad)->isFinished();
}

u32 uLoadingIconGUI::getIconSequence() const {
    if (mpInstLoad == nullptr || !mpInstLoad->isKindOf(&cGUIInstAnimation::DTI)) return 0;
    return static_cast<cGUIInstAnimation*>(mpInstLoad)->getSequenceId();
}

void uLoadingIconGUI::moveShowing() {
    switch (getStep()) {
        case 0:
            playIcon(SEQ_OPEN);
            setIconVisible(true);
            setRoutine(SHOWING, 1);
            break;
        case 1:
            if (!isIconSequenceFinished()) break;
            playIcon(SEQ_LOOP);
            setIconVisible(true);
            setRoutine(SHOWING, 2);
            break;
        case 2:
            if (mNowLoading) break;
            mTimer = 0.0f;
            setRoutine(SHOWING, 3);
            break;
        default:
            if (mTimer >= LINGER) {
                setRoutine(HIDING, 0);
                break;
            }
            if (mNowLoading) setRoutine(SHOWING, 2);
            mTimer += 1.0f;
            break;
    }
}

void uLoadingIconGUI::moveHiding() {
    if (getStep() == 0) {
        playIcon(SEQ_CLOSE);
        setRoutine(HIDING, 1);
    } else if (isIconSequenceFinished()) {
        setIconVisible(false);
        setRoutine(HIDDEN, 0);
    }
}

void uLoadingIconGUI::moveHidden() {
    if (getStep() == 0) {
        if (!mNowLoading) return;
        mTimer = 0.0f;
        setRoutine(HIDDEN, 1);
    } else if (mDelay && mTimer < DELAY) {
        mTimer += mDeltaTime;
    } else if (!isSaveIconDrawn()) {
        setRoutine(SHOWING, 0);
    }
}

void uLoadingIconGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
        case SHOWING: moveShowing(); break;
        case HIDING: moveHiding(); break;
        default: moveHidden(); break;
    }
}

void uLoadingIconGUI::draw(cDraw& draw) {
    // The saving indicator takes the loading one's place while it is drawn.
    if (isSaveIconDrawn()) return;
    uAppGUI::draw(draw);
}
