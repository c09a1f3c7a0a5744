// sAppGUI's button-guide requests: one request per live owner, the choice
// of the request the bar (GUI id 72) shows, and the pointer presses on the
// bar's buttons that become that button's action.
#include "app/unit/cUnit.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "gui/unit/uGUI.h"

namespace {

constexpr u32 ID_GUIDE_BAR = 72;

// The priority of a request filed with "the owner's": one above the owner's
// draw priority (0 for units that are no GUI).
s32 ownerPriority(cUnit* owner) {
    const bool gui = owner != nullptr && owner->isKindOf(&uGUI::DTI);
    return gui ? s32(static_cast<uGUI*>(owner)->getPriority()) + 1 : 1;
}

KxVector2 pointerPos() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr ? KxVector2{f32(input->getTouchX()), f32(input->getTouchY())} : KxVector2{};
}

bool isTouchTrigger() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && input->isTouchTrigger();
}

// Auto-play drives the pointer itself unless the assist option is on.
bool isAutoPlayPointer() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    const sInputAction* input = sInputAction::getInstance();
    if (autoPlay == nullptr || !autoPlay->mActive || input == nullptr) return false;
    if (option != nullptr && option->mAssist != 0) return false;
    return input->isTouchOn() || input->isTouchTrigger() || input->isHold();
}

}  // namespace

uButtonGuideGUI* sAppGUI::peekGuideBar() const {
    cUnit* unit = peekGUI(ID_GUIDE_BAR);
    return kxCast<uButtonGuideGUI>(unit);
}

void sAppGUI::eraseGuide(size_t index) {
    mGuides.erase(mGuides.begin() + std::ptrdiff_t(index));
    mGuides.shrink_to_fit();
}

void sAppGUI::dropDeadGuides() {
    for (size_t i = 0; i < mGuides.size();) {
        if (mGuides[i].mOwner.get() != nullptr) {
            ++i;
            continue;
        }
        eraseGuide(i);
        // The next choice hands its request over again.
        mShownGuide.mCount = 0;
    }
}

void sAppGUI::hideGuide() {
    mShownGuide.mCount = 0;
    mGuideTouch.clearMask();
}

void sAppGUI::resetGuidePointer() {
    mGuideTouch.clear();
    mGuidePressedIndex = mGuidePressedAction = -1;
}

void sAppGUI::setButtonGuide(cUnit* owner, const cButtonGuideRequest& request) {
    if (owner == nullptr) return;
    dropDeadGuides();
    cButtonGuideRequest copy = request;
    copy.mCount = request.itemCount();
    for (GuideEntry& entry : mGuides) {
        if (entry.mOwner.get() == owner) {
            entry.mRequest = copy;
            return;
        }
    }
    mGuides.push_back(GuideEntry{cUnitRef(owner), copy});
}

void sAppGUI::removeButtonGuide(cUnit* owner) {
    uButtonGuideGUI* bar = peekGuideBar();
    if (owner == nullptr || bar == nullptr) return;
    for (size_t i = 0; i < mGuides.size();) {
        GuideEntry& entry = mGuides[i];
        if (entry.mOwner.get() == owner && mShownGuide.showsSameAs(entry.mRequest)) {
            bar->hideBar(0);
            eraseGuide(i);
            hideGuide();
            continue;
        }
        ++i;
    }
}

void appGuiRemoveButtonGuide(cUnit* owner) {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(owner);
}

void sAppGUI::clearButtonGuides() {
    uButtonGuideGUI* bar = peekGuideBar();
    if (bar == nullptr) return;
    bar->hideBar(0);
    mShownGuide.mCount = 0;
    mGuides.clear();
    mGuides.shrink_to_fit();
    mGuideTouch.clearMask();
}

void sAppGUI::updateButtonGuide() {
    uButtonGuideGUI* bar = peekGuideBar();
    if (bar == nullptr) return;
    bool any = false;
    u32 best = 0;
    for (GuideEntry& entry : mGuides) {
        cUnit* owner = entry.mOwner.get();
        if (owner == nullptr) continue;
        if (entry.mRequest.mPriority == cButtonGuideRequest::PRIORITY_OF_OWNER)
            entry.mRequest.mPriority = ownerPriority(owner);
        // Priorities compare unsigned.
        const u32 priority = u32(entry.mRequest.mPriority);
        if (!any || priority > best) best = priority;
        any = true;
    }
    GuideEntry* shown = nullptr;
    for (GuideEntry& entry : mGuides)
        if (entry.mOwner.get() != nullptr && u32(entry.mRequest.mPriority) == best) shown = &entry;
    if (shown != nullptr) {
        if (!mShownGuide.showsSameAs(shown->mRequest)) {
            mShownGuide = shown->mRequest;
            bar->setGuide(shown->mRequest);
            mGuideTouch.clearMask();
        }
        if (bar->isTimedOut()) {
            cUnit* owner = shown->mOwner.get();
            for (size_t i = 0; i < mGuides.size();) {
                if (mGuides[i].mOwner.get() == owner && mShownGuide.showsSameAs(mGuides[i].mRequest)) {
                    eraseGuide(i);
                    continue;
                }
                ++i;
            }
            bar->hideBar(0);
            mShownGuide.mCount = 0;
            mGuideTouch.clearMask();
        }
    } else if (bar->isBarShown()) {
        bar->hideBar(0);
        mGuideTouch.clearMask();
    }
    trackButtonGuidePointer();
}

void sAppGUI::trackButtonGuidePointer() {
    const uButtonGuideGUI* bar = peekGuideBar();
    if (bar == nullptr || mShownGuide.mCount == 0) {
        resetGuidePointer();
        return;
    }
    const bool held = mGuideTouch.updateHeld();
    if (!held && !isAutoPlayPointer()) return;
    s32 action = -1;
    const s32 index = bar->hitItem(pointerPos(), &action);
    if (index >= 0) {
        if (isTouchTrigger()) {
            mGuideTouch.setBit(u32(index));
            mGuidePressedIndex = index;
            mGuidePressedAction = action;
        }
        return;
    }
    if (mGuidePressedIndex >= 0) mGuideTouch.clearBit(u32(mGuidePressedIndex));
    mGuidePressedIndex = mGuidePressedAction = -1;
}

s32 sAppGUI::takeClickedButtonAction() {
    const uButtonGuideGUI* bar = peekGuideBar();
    if (bar == nullptr || mShownGuide.mCount == 0) {
        resetGuidePointer();
        return -1;
    }
    if (mGuidePressedIndex < 0 || !mGuideTouch.isClicked(u32(mGuidePressedIndex))) return -1;
    const s32 action = mGuidePressedAction;
    // A button that changed its action since the press is no click.
    if (bar->getItemAction(mGuidePressedIndex) != action) return -1;
    mGuideTouch.clearBit(u32(mGuidePressedIndex));
    mGuidePressedIndex = mGuidePressedAction = -1;
    return action;
}

bool sAppGUI::isPointerOnButtonGuide() const {
    if (mPointerOnGuide) return true;
    const uButtonGuideGUI* bar = peekGuideBar();
    if (bar == nullptr || mShownGuide.mCount == 0) {
        mGuideTouch.clearHeld();
        return false;
    }
    const sInputAction* input = sInputAction::getInstance();
    const bool released = input != nullptr && input->isTouchRelease();
    if (!mGuideTouch.updateHeld() && !released) return false;
    return bar->hitItem(pointerPos(), nullptr) >= 0;
}

bool sAppGUI::isPointerOnButtonAction(s32 action) const {
    const uButtonGuideGUI* bar = peekGuideBar();
    if (bar == nullptr || mShownGuide.mCount == 0) return false;
    s32 hit = -1;
    return bar->hitItem(pointerPos(), &hit) >= 0 && hit == action;
}

bool sAppGUI::hasButtonGuideAction(cUnit* owner, s32 action) const {
    const uButtonGuideGUI* bar = peekGuideBar();
    if (owner == nullptr || bar == nullptr || !bar->isBarShown()) return false;
    for (const GuideEntry& entry : mGuides)
        if (entry.mOwner.get() == owner) return entry.mRequest.hasAction(action);
    return false;
}

const cButtonGuideRequest* sAppGUI::findButtonGuide(const cUnit* owner) const {
    for (const GuideEntry& entry : mGuides)
        if (owner != nullptr && entry.mOwner.get() == owner) return &entry.mRequest;
    return nullptr;
}

void sAppGUI::refreshButtonGuide() {
    if (uButtonGuideGUI* bar = peekGuideBar()) bar->refresh();
}
