#include "game/gui/investigation/uCursorGUI.h"

#include <algorithm>
#include <bit>

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjPolygon.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(uCursorGUI, uAppGUI, 0);

namespace {

constexpr u32 kViewportsWithCursor = 8;

// A clamp that keeps a reversed pair on its lower edge.
f32 clampInto(f32 value, s32 low, s32 high) { return std::max(f32(low), std::min(value, f32(std::max(low, high)))); }

}  // namespace

uCursorGUI::uCursorGUI() : uAppGUI(LAYOUT) {}

void uCursorGUI::init() {
    reload(true);
    setPriority(PRIORITY);
    bindParts();
    setShown(false);
    takeScreenBounds();
}

void uCursorGUI::bindParts() {
    mpPointer = kxCast<cGUIInstAnimation>(findInstance("i_invest_cursor"));
    mpAnchor = kxCast<cGUIInstNull>(findInstance("Null"));
    mpArea = mpEviArea = nullptr;
    if (mpPointer == nullptr) return;
    mpArea = kxCast<cGUIObjPolygon>(findChild(mpPointer, "pg_area"));
    mpEviArea = kxCast<cGUIObjPolygon>(findChild(mpPointer, "pg_evi_area"));
}

void uCursorGUI::takeScreenBounds() {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return;
    const KxRect& screen = cameras->mScreenRect;
    const s32 halfW = (screen.right - screen.left) / 2, halfH = (screen.bottom - screen.top) / 2;
    setBounds({-halfW, -halfH, halfW, halfH});
}

// ---- Look ----

void uCursorGUI::play(u32 sequence) {
    if (mpPointer != nullptr) setInstanceSequence(mpPointer, sequence);
}

u32 uCursorGUI::getSequence() const { return mpPointer != nullptr ? mpPointer->getSequenceId() : 0; }

bool uCursorGUI::isSequenceFinished() const { return mpPointer != nullptr && mpPointer->isFinished(); }

bool uCursorGUI::isAnimating() const {
    const u32 sequence = getSequence();
    return (sequence == SEQ_APPEAR || sequence == SEQ_DECIDE) && mpPointer != nullptr && !mpPointer->isFinished();
}

void uCursorGUI::show(bool recentre) {
    if (isShown()) {
        if (getSequence() == SEQ_DECIDE && isSequenceFinished()) play(SEQ_NORMAL);
        return;
    }
    if (recentre) {
        const u32 views = getDrawView();
        if (views != 0 && std::countr_zero(views) < s32(kViewportsWithCursor)) {
            setScreenX(0.0f);
            setScreenY(0.0f);
        }
        play(SEQ_APPEAR);
    } else {
        play(SEQ_NORMAL);
        if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK) setScreenY(getScreenY());
    }
    setShown(true);
    takeScreenBounds();
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mWait = autoPlay->mStepWait;
}

void uCursorGUI::hide() { setShown(false); }

void uCursorGUI::playDecide() { play(SEQ_DECIDE); }

void uCursorGUI::setOnSpot(bool onSpot, bool variant) { play(!onSpot ? SEQ_NORMAL : variant ? SEQ_SPOT_ALT : SEQ_SPOT); }

bool uCursorGUI::getState() const {
    const u32 sequence = getSequence();
    return isShown() && (sequence == SEQ_SPOT || sequence == SEQ_SPOT_ALT);
}

// ---- Position ----

KxVector2 uCursorGUI::scale() const {
    return getResolutionAdjustFactor(mpAnchor != nullptr ? mpAnchor->getResolutionAdjust() : 0);
}

f32 uCursorGUI::getScreenX() const { return mpAnchor != nullptr ? mpAnchor->getPosX() * scale().x : 0.0f; }
f32 uCursorGUI::getScreenY() const { return mpAnchor != nullptr ? mpAnchor->getPosY() * scale().y : 0.0f; }

// A zero scale (no screen mapping yet) stores the screen value as it is.
void uCursorGUI::setScreenX(f32 x) {
    if (mpAnchor == nullptr) return;
    const f32 s = scale().x;
    const f32 clamped = clampInto(x, mMinX, mMaxX);
    mpAnchor->setPosX(s != 0.0f ? clamped / s : clamped);
}

void uCursorGUI::setScreenY(f32 y) {
    if (mpAnchor == nullptr) return;
    const f32 s = scale().y;
    const f32 clamped = clampInto(y, mMinY, mMaxY);
    mpAnchor->setPosY(s != 0.0f ? clamped / s : clamped);
}

void uCursorGUI::setBounds(const KxRect& bounds) {
    mMinX = bounds.left, mMinY = bounds.top, mMaxX = bounds.right, mMaxY = bounds.bottom;
}
