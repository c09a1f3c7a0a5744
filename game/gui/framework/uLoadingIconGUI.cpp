#include "game/gui/framework/uLoadingIconGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/GameGUILayouts.h"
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
    setPriority(PRIORITY_MAX);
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

void uLoadingIconGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
        case SHOWING:
            if (getStep() == 0) {
                setIconVisible(true);
                setRoutine(SHOWING, 1);
            } else if (getStep() == 1) {
                if (!mNowLoading) {
                    mTimer = 0.0f;
                    setRoutine(SHOWING, 2);
                }
            } else if (mTimer >= LINGER) {
                setRoutine(HIDING, 0);
            } else {
                if (mNowLoading) setRoutine(SHOWING, 1);
                mTimer += 1.0f;
            }
            break;
        case HIDING:
            setIconVisible(false);
            setRoutine(HIDDEN, 0);
            break;
        default:
            if (getStep() == 0) {
                if (mNowLoading) {
                    mTimer = 0.0f;
                    setRoutine(HIDDEN, 1);
                }
            } else if (mDelay && mTimer < DELAY) {
                mTimer += mDeltaTime;
            } else if (!isSaveIconDrawn()) {
                setRoutine(SHOWING, 0);
            }
            break;
    }
}
