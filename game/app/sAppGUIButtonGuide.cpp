// sAppGUI's button-guide requests: one request per live owner, and the
// choice of the request to show. The bar (GUI id 72) is not built yet, so
// the shown copy is kept here and the pointer is not tracked over it.
#include "app/unit/cUnit.h"
#include "game/app/sAppGUI.h"
#include "gui/unit/uGUI.h"

namespace {

// The priority of a request filed with "the owner's": one above the owner's
// draw priority (0 for units that are no GUI).
s32 ownerPriority(cUnit* owner) {
    const bool gui = owner != nullptr && owner->isKindOf(&uGUI::DTI);
    return gui ? s32(static_cast<uGUI*>(owner)->getPriority()) + 1 : 1;
}

}  // namespace

void sAppGUI::dropDeadGuides() {
    for (size_t i = 0; i < mGuides.size();) {
        if (mGuides[i].mOwner.get() != nullptr) {
            ++i;
            continue;
        }
        mGuides.erase(mGuides.begin() + std::ptrdiff_t(i));
        // The next choice hands its request over again.
        mShownGuide.mCount = 0;
    }
    mGuides.shrink_to_fit();
}

void sAppGUI::hideGuide() {
    mShownGuide.mCount = 0;
    mGuideTouch.clearMask();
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
    if (owner == nullptr) return;
    for (size_t i = 0; i < mGuides.size();) {
        GuideEntry& entry = mGuides[i];
        if (entry.mOwner.get() == owner && mShownGuide.mCount != 0 && mShownGuide.showsSameAs(entry.mRequest)) {
            mGuides.erase(mGuides.begin() + std::ptrdiff_t(i));
            hideGuide();
            continue;
        }
        ++i;
    }
    mGuides.shrink_to_fit();
}

void sAppGUI::clearButtonGuides() {
    mGuides.clear();
    mGuides.shrink_to_fit();
    hideGuide();
}

void sAppGUI::updateButtonGuide() {
    const GuideEntry* shown = nullptr;
    u32 best = 0;
    for (GuideEntry& entry : mGuides) {
        cUnit* owner = entry.mOwner.get();
        if (owner == nullptr) continue;
        if (entry.mRequest.mPriority == cButtonGuideRequest::PRIORITY_OF_OWNER)
            entry.mRequest.mPriority = ownerPriority(owner);
        // Priorities compare unsigned; later entries win ties.
        const u32 priority = u32(entry.mRequest.mPriority);
        if (shown == nullptr || priority >= best) {
            best = priority;
            shown = &entry;
        }
    }
    if (shown == nullptr) {
        if (mShownGuide.mCount != 0) hideGuide();
        mShownOwner.set(nullptr);
        return;
    }
    if (!mShownGuide.showsSameAs(shown->mRequest) || mShownOwner.get() != shown->mOwner.get()) {
        mShownGuide = shown->mRequest;
        mShownOwner = shown->mOwner;
        mGuideTouch.clearMask();
    }
}

bool sAppGUI::isGuideButtonShown(cUnit* owner, s32 button) const {
    return owner != nullptr && mShownGuide.mCount != 0 && mShownOwner.get() == owner && mShownGuide.hasAction(button);
}

void sAppGUI::trackButtonGuidePointer() {
    mGuideTouch.clear();
    mGuidePressedIndex = mGuidePressedAction = -1;
}

s32 sAppGUI::takeButtonGuideButton() { return -1; }
