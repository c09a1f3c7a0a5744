#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjPolygon.h"

KX_DEFINE_CLASS(uPairReasoningCursorGUI, uAppGUI, 0);

namespace {

constexpr u32 kCursorDrawView = 1;
constexpr u32 kCursorViewportNum = 8;
// Flags (type 3) of points 1-4 of the topic that uses point flags.
constexpr s32 kCursorPointFlags[4] = {203, 204, 205, 231};
constexpr u32 kCursorPointFlagType = 3;

}  // namespace

uPairReasoningCursorGUI::uPairReasoningCursorGUI() : uAppGUI(LAYOUT) {}

void uPairReasoningCursorGUI::init() {
    reload(true);
    setDrawView(kCursorDrawView);
    mpNull = kxCast<cGUIInstNull>(findInstance("Null"));
    mpCursor = kxCast<cGUIInstAnimation>(findInstance("i_cursor"));
    if (mpCursor != nullptr) {
        mpArea = kxCast<cGUIObjPolygon>(findChild(mpCursor, "pg_area"));
        mpEviArea = kxCast<cGUIObjPolygon>(findChild(mpCursor, "pg_evi_area"));
    }
    setShown(false);
}

void uPairReasoningCursorGUI::playCursor(u32 sequence) {
    if (mpCursor != nullptr) setInstanceSequence(mpCursor, sequence);
}

u32 uPairReasoningCursorGUI::getCursorSequence() const { return mpCursor != nullptr ? mpCursor->getSequenceId() : 0; }

void uPairReasoningCursorGUI::show(bool centre) {
    if (!isShown()) {
        if (centre) centreOnViewport();
        playCursor(centre ? SEQUENCE_CENTRED : SEQUENCE_NORMAL);
        setShown(true);
        return;
    }
    // A later show returns the pointer from its ended decide to normal.
    if (mpCursor != nullptr && getCursorSequence() == SEQUENCE_DECIDE && mpCursor->isFinished()) {
        playCursor(SEQUENCE_NORMAL);
    }
}

void uPairReasoningCursorGUI::hide() {
    setShown(false);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uPairReasoningCursorGUI::setHighlight(bool over) { playCursor(over ? SEQUENCE_OVER : SEQUENCE_NORMAL); }

void uPairReasoningCursorGUI::setPointHighlight(bool over, s32 point) {
    if (!over || point < 1 || point > 4) {
        playCursor(SEQUENCE_NORMAL);
        return;
    }
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : 0;
    const sAppFlag* flags = sAppFlag::getInstance();
    const bool flagged = set >= 1 && set <= 3 && flags != nullptr &&
                         flags->getFlag(kCursorPointFlagType, kCursorPointFlags[point - 1]);
    playCursor(flagged ? SEQUENCE_OVER_FLAGGED : SEQUENCE_OVER);
}

void uPairReasoningCursorGUI::playDecide() { playCursor(SEQUENCE_DECIDE); }

bool uPairReasoningCursorGUI::isPlayingDecide() const {
    return mpCursor != nullptr && getCursorSequence() == SEQUENCE_DECIDE && !mpCursor->isFinished();
}

void uPairReasoningCursorGUI::setMoveArea(const s32 (&area)[4]) {
    for (u32 i = 0; i < 4; ++i) mMoveArea[i] = area[i];
}

f32 uPairReasoningCursorGUI::scaleOf(u32 axis) const {
    const KxVector2 factor = getResolutionAdjustFactor(mpNull->getResolutionAdjust());
    return axis == 0 ? factor.x : factor.y;
}

f32 uPairReasoningCursorGUI::getScreenX() const { return mpNull != nullptr ? mpNull->getPosX() * scaleOf(0) : 0.0f; }

f32 uPairReasoningCursorGUI::getScreenY() const { return mpNull != nullptr ? mpNull->getPosY() * scaleOf(1) : 0.0f; }

// The pointer's size (pg_area through Null's scale, whole pixels) stays
// inside the move area; an x inside keeps its fraction. A zero scale
// leaves the pointer where it is.
void uPairReasoningCursorGUI::place(u32 axis, f32 value) {
    if (mpNull == nullptr) return;
    const f32 size = mpArea != nullptr ? (axis == 0 ? mpArea->getSize().x : mpArea->getSize().y) : 0.0f;
    const f32 scale = axis == 0 ? mpNull->getSclX() : mpNull->getSclY();
    const s32 extent = mpArea != nullptr ? s32(f32(s32(size)) * scale) : 0;
    const s32 low = mMoveArea[axis], high = mMoveArea[axis + 2];
    const s32 whole = s32(value);
    if (whole < low) {
        value = f32(low);
    } else if (whole + extent > high) {
        value = f32(high - extent);
    }
    const f32 factor = scaleOf(axis);
    if (factor == 0.0f) return;
    if (axis == 0) {
        mpNull->setPosX(value / factor);
    } else {
        mpNull->setPosY(value / factor);
    }
}

void uPairReasoningCursorGUI::setScreenX(f32 x) { place(0, x); }

void uPairReasoningCursorGUI::setScreenY(f32 y) { place(1, y); }

void uPairReasoningCursorGUI::centreOnViewport() {
    if (mpCursor == nullptr) return;
    const u32 views = getDrawView();
    u32 index = 0;
    while (index < kCursorViewportNum && (views >> index & 1u) == 0) ++index;
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (index == kCursorViewportNum || cameras == nullptr) return;
    const KxRect rect = cameras->getViewport(index).mRegion;
    fitViewToRect(rect);
    setScreenX(f32((rect.left + rect.right) / 2));
    setScreenY(f32((rect.top + rect.bottom) / 2));
}
