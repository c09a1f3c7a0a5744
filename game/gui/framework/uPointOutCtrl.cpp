#include "game/gui/framework/uPointOutCtrl.h"

#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include <cmath>
#include <cstring>
#include <limits>

#include "app/main/sMain.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/GuiPixels.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "render/camera/sCamera.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/rHit2D.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/table/VXCaseTables.h"
#include "game/unit/sAppUnit.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(uPointOutCtrl, uAppUnit, 0);

namespace {
// The overhead view's icons.
constexpr u32 TOP_VIEW_ICON_GUI = 77;
void backBufferSize(f32& w, f32& h);
void viewportSize(f32& w, f32& h);
f32 orOne(f32 size);

// The main system's frame delta, and the same in seconds.
f32 frameDelta() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}

f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

// The event-picture GUI (id 4), or null.
uEventcutGUI* eventcut() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(4) : nullptr;
    return kxCast<uEventcutGUI>(unit);
}

// A hit resource of either set, fetched at once; null when it is not there
// or is of another kind.
template <typename Hit>
Hit* fetchHits(const KxString& path) {
    sResource* resources = sResource::getInstance();
    if (path.isEmpty() || resources == nullptr) return nullptr;
    cResource* hits = resources->getResource(&Hit::DTI, path.text(), sResource::OPTION_SYNC);
    if (hits != nullptr && hits->isKindOf(&Hit::DTI)) return static_cast<Hit*>(hits);
    if (hits != nullptr) resources->release(hits);
    return nullptr;
}

template <typename Hit>
void releaseHits(Hit*& hits) {
    if (hits == nullptr) return;
    if (sResource* resources = sResource::getInstance()) resources->release(hits);
    hits = nullptr;
}
}

uPointOutCtrl* uPointOutCtrl::mpInstance = nullptr;

uPointOutCtrl::uPointOutCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->mFps > 0.0f) mKeyStep = keyStepFor(main->mFps);
}

uPointOutCtrl::~uPointOutCtrl() {
    releaseHitAreas();
    releaseHitQK();
    if (mpInstance == this) mpInstance = nullptr;
}

uPointOutCtrl* uPointOutCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<uPointOutCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    if (ctrl != nullptr && units != nullptr) ctrl->createGUIs();
    return ctrl;
}

void uPointOutCtrl::createGUIs() {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || mCursorRef.get() != nullptr) return;
    auto* cursor = kxNew<uCursorGUI>();
    auto* panel = kxNew<uInvestigationPointOutPanelGUI>();
    if (cursor != nullptr && !units->addUnit(sAppUnit::LINE_GUI_00, cursor, nullptr)) kxDelete(cursor), cursor = nullptr;
    if (panel != nullptr && !units->addUnit(sAppUnit::LINE_GUI_00, panel, nullptr)) kxDelete(panel), panel = nullptr;
    attachGUIs(cursor, panel);
}

// The GUIs go with the controller; the base then ends the unit unless it is fixed.
void uPointOutCtrl::requestDelete() {
    if (cUnit* cursor = mCursorRef.get()) cursor->requestDelete();
    if (cUnit* panel = mPanelRef.get()) panel->requestDelete();
    mCursorRef.set(nullptr);
    mPanelRef.set(nullptr);
    mStep = 0;
    uAppUnit::requestDelete();
}

void uPointOutCtrl::attachGUIs(uCursorGUI* cursor, uInvestigationPointOutPanelGUI* panel) {
    mCursorRef.set(cursor);
    mPanelRef.set(panel);
}

uCursorGUI* uPointOutCtrl::getCursorGUI() const { return static_cast<uCursorGUI*>(mCursorRef.get()); }

uInvestigationPointOutPanelGUI* uPointOutCtrl::getPanelGUI() const {
    return static_cast<uInvestigationPointOutPanelGUI*>(mPanelRef.get());
}

// ---- Show and hide ----

void uPointOutCtrl::setPanelText(const char* text, u32 length) {
    if (uInvestigationPointOutPanelGUI* panel = getPanelGUI()) panel->setText(text, length);
}

void uPointOutCtrl::setMessage(const char* text, s32 page) {
    mpMessage = text;
    mMessagePage = page;
    setPanelText(text, text != nullptr ? u32(std::strlen(text)) : 0);
}

void uPointOutCtrl::show(bool keepCursor) {
    uCursorGUI* cursor = getCursorGUI();
    uInvestigationPointOutPanelGUI* panel = getPanelGUI();
    if (cursor == nullptr || panel == nullptr || mStep != 0) return;
    if (isEventPictureMode()) {
        if (uEventcutGUI* cut = eventcut()) cut->showPictureCursor();
    } else {
        cursor->show(!keepCursor);
        mPointerX = cursor->getScreenX();
        mPointerY = cursor->getScreenY();
    }
    panel->open(sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK);
    mStep = 2;
}

void uPointOutCtrl::hide(bool immediate) {
    uCursorGUI* cursor = getCursorGUI();
    uInvestigationPointOutPanelGUI* panel = getPanelGUI();
    if (cursor == nullptr || panel == nullptr || mStep != 1) return;
    if (isEventPictureMode()) {
        if (uEventcutGUI* cut = eventcut()) cut->hidePictureCursor();
    } else {
        cursor->hide();
    }
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mTargetReady = 0;
    panel->close(immediate);
    mStep = immediate ? 0 : 3;
}

bool uPointOutCtrl::isBusy() const {
    const uCursorGUI* cursor = getCursorGUI();
    const uInvestigationPointOutPanelGUI* panel = getPanelGUI();
    return cursor != nullptr && panel != nullptr && (cursor->isAnimating() || panel->isAnimating());
}

bool uPointOutCtrl::isCursorShown() const {
    const uCursorGUI* cursor = getCursorGUI();
    return cursor != nullptr && cursor->isShown();
}

bool uPointOutCtrl::isCursorOnSpot() const {
    const uCursorGUI* cursor = getCursorGUI();
    return cursor != nullptr && cursor->getState();
}

KxVector3 uPointOutCtrl::getCursorPos() const {
    const uCursorGUI* cursor = getCursorGUI();
    KxVector3 pos{};
    if (cursor != nullptr) pos.x = cursor->getScreenX(), pos.y = cursor->getScreenY();
    return pos;
}

// Opening and closing end once neither GUI animates (or one is gone).
void uPointOutCtrl::stepShowing() {
    if (mStep != 2 && mStep != 3) return;
    const bool both = getCursorGUI() != nullptr && getPanelGUI() != nullptr;
    if (both && isBusy()) return;
    if (mStep == 3) return void(mStep = 0);
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mTargetReady = 0;
    mStep = 1;
    mCursorLook = mCursorHitLook = 0;
}

void uPointOutCtrl::setPointOutId(u32 number) {
    releaseHitAreas();
    releaseHitQK();
    mPointOutIdSigned = number <= 0xFFFFu ? s32(number) : -1;
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK) return setPointOutIdQK(number);
    mPointOutId = number <= POINT_OUT_MAX ? number : POINT_OUT_MAX + 1;
    if (number > POINT_OUT_MAX) return;
    const sAppTable* tables = mpTables;
    if (tables == nullptr) {
        const cAppMainLink* main = cAppMainLink::getInstance();
        tables = main != nullptr ? main->getAppTable() : nullptr;
    }
    if (tables == nullptr || !tables->isKindOf(&nVX::sAppTable::DTI)) return;
    const KxString* path = nVX::pointOutPath(*static_cast<const nVX::sAppTable*>(tables), number);
    if (path != nullptr) mpHitAreas = fetchHits<nVX::rHit2D>(*path);
}

// The QK set's table keeps a leading row: id n is row n + 1.
void uPointOutCtrl::setPointOutIdQK(u32 number) {
    mPointOutId = number < u32(QK_IDS) ? number : POINT_OUT_MAX + 1;
    const nQK::sAppTable* tables = nQK::sScenario::getQKTables();
    const auto* entry = number < u32(QK_IDS) && tables != nullptr ? kxTableRow(tables->mPOINTOUT, number + 1) : nullptr;
    if (entry != nullptr) mpHitQK = fetchHits<nQK::rHit2D>(entry->path);
}

void uPointOutCtrl::releaseHitQK() { releaseHits(mpHitQK); }

void uPointOutCtrl::releaseHitAreas() { releaseHits(mpHitAreas); }

void uPointOutCtrl::start(f32 x, f32 y) {
    mRunning = true;
    mPointerX = x;
    mPointerY = y;
    mAimTimer = 0.0f;
}

void uPointOutCtrl::resume() {
    takeCursorPoint();
    mDragging = false;
    mAimTimer = 0.0f;
    mPointerOnButton = true;
}

void uPointOutCtrl::finish() {
    mRunning = false;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->mTargetReady = 0;
        autoPlay->mPresentReady = 0;
    }
}

// One frame: the dodge timer runs while the panel is aside; the active step
// keeps the panel clear of the cursor and moves it; opening and closing end
// once neither GUI animates. A point-out started by start() moves its
// cursor without the GUIs' steps.
void uPointOutCtrl::move() {
    if (mPanelAside) mDodgeTimer -= frameSeconds();
    stepShowing();
    if (mStep == 1)
        stepActive();
    else if (mRunning)
        moveCursorFrame();
}

void uPointOutCtrl::stepActive() {
    f32 w, h;
    viewportSize(w, h);
    if (uCursorGUI* cursor = getCursorGUI()) {
        const s32 halfW = s32(w / 2.0f), halfH = s32(h / 2.0f);
        cursor->setBounds({-halfW, -halfH, halfW, halfH});
    }
    const s32 set = sLauncher::currentEpisodeSet();
    uInvestigationPointOutPanelGUI* panel = getPanelGUI();
    const uCursorGUI* cursor = getCursorGUI();
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::getCurrent();
    const bool watch = (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) && panel != nullptr &&
                       cursor != nullptr && cursor->isShown() && ctrl != nullptr &&
                       ctrl->mState == uSubPanelCtrlGUI::STATE_POINT_OUT;
    if (watch) {
        if (isInDodgeBand(cursor->getScreenX(), cursor->getScreenY(), w, h)) {
            panel->dodge(false);
            mPanelAside = true;
            mDodgeTimer = mDodgeHold;
            return moveCursorFrame();
        }
        if (mPanelAside && mDodgeTimer < 0.0f) {
            panel->dodge(true);
            mPanelAside = false;
        }
    }
    moveCursorFrame();
}

// The cursor's move of a frame: auto aim while auto-play points for the
// player, else the pointer, then the stick or the direction keys; in the
// event-picture mode the decision key toggles the picture's cursor, which
// takes the move.
void uPointOutCtrl::moveCursorFrame() {
    const sAppFade* fade = sAppFade::getInstance();
    const uMasterFader* master = fade != nullptr ? fade->getMasterFader() : nullptr;
    if ((master != nullptr && master->isMoving()) || nSubPanel::systemDialogShown()) return;
    if (sAppPad* pads = sAppPad::getInstance()) pads->mPointOutMarker = 0;
    const sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && gui->isPointerOnButtonGuide()) return;
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    if (autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode > 1) return stepAutoClear();
    f32 w, h;
    viewportSize(w, h);
    f32 dx = 0.0f, dy = 0.0f;
    if (const sInputAction* input = sInputAction::getInstance()) {
        const sAppPad::cPad* pad = sAppPad::getReader();
        const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::getCurrent();
        cPointerInput pointer;
        pointer.mOnSubPanelButton = ctrl != nullptr && ctrl->isAnyButtonTouched();
        pointer.mButton49On = pad != nullptr && pad->isOn(sAppPad::BUTTON_POINTER);
        pointer.mDown = input->isTouchOn() || input->isHold();
        pointer.mX = f32(input->getTouchX());
        pointer.mY = f32(input->getTouchY());
        pointer.mMoveX = input->getMoveX();
        pointer.mMoveY = input->getMoveY();
        pointerMotion(pointer, w, h, dx, dy);
    }
    padMotion(h, dx, dy);
    const bool decisionKey = isDecisionKey();
    if (!isEventPictureMode()) return moveCursor(dx, dy);
    uEventcutGUI* cut = eventcut();
    if (cut == nullptr) return;
    if (decisionKey) {
        if (cut->isPictureCursorShown())
            cut->hidePictureCursor();
        else
            cut->showPictureCursor();
    }
    if (!cut->isPictureCursorShown()) return;
    cut->setPicturePosX(cut->getPicturePosX(1) + s32(dx), 1);
    cut->setPicturePosY(cut->getPicturePosY(1) + s32(dy), 1);
}

// The stick (outside its dead zone) or, without a stick, the held direction
// keys replace the pointer's motion.
void uPointOutCtrl::padMotion(f32 viewHeight, f32& dx, f32& dy) const {
    const sAppPad* pads = sAppPad::getInstance();
    const sAppPad::cPad* pad = sAppPad::getReader();
    s32 mx = 0, my = 0;
    if (pads != nullptr && pads->mPad[0].Kind != sPad::KIND_NONE)
        stickMotion(pads->mPad[0].Lx, pads->mPad[0].Ly, frameDelta(), viewHeight, mx, my);
    else if (pad != nullptr)
        keyMotion(pad->isOn(17), pad->isOn(19), pad->isOn(20), pad->isOn(18), mKeyStep, mx, my);
    if (mx != 0 || my != 0) dx = f32(mx), dy = f32(my);
}

// A tap of the pointer or a press of button 3.
bool uPointOutCtrl::isDecisionKey() {
    const sInputAction* input = sInputAction::getInstance();
    const sAppPad::cPad* pad = sAppPad::getReader();
    return (input != nullptr && input->isTap()) || (pad != nullptr && (pad->isTap() || pad->isTrigger(3)));
}

// The pointer heads for auto-play's target, asked again whenever it is
// not set.
void uPointOutCtrl::stepAutoClear() {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    f32 x = autoPlay->mTargetX, y = autoPlay->mTargetY;
    if (autoPlay->mTargetReady == 0) autoPlay->getPointOutTarget(x, y);
    stepAutoAim(x, y, sAutoPlay::frameTime());
}

// ---- The point-out as the script commands set it up ----

// The script players' name of setPointOutId: the running set's table decides.
void uPointOutCtrl::setRegion(s32 row, bool /*qk*/) {
    setPointOutId(row >= 0 ? u32(row) : ~0u);
    mRegionRow = getHitAreas() != nullptr || getHitAreasQK() != nullptr ? row : -1;
}

void uPointOutCtrl::release() {
    reset();
    mRegionRow = -1;
    mpMessage = nullptr;
    mMessagePage = 0;
}

// ---- Hit test ----

namespace {

// A scaled edge as an integer, only when finite and within s32.
using nGuiPixels::truncToPixel;

f32 orOne(f32 size) { return size > 0.0f && std::isfinite(size) ? size : 1.0f; }

void backBufferSize(f32& w, f32& h) {
    const sRender* render = sRender::getInstance();
    w = orOne(render != nullptr ? f32(render->mBackBufferSize[0]) : 0.0f);
    h = orOne(render != nullptr ? f32(render->mBackBufferSize[1]) : 0.0f);
}

// Camera viewport 0's size; the back buffer's while no camera system has
// one; a zero size counts as 1.
void viewportSize(f32& w, f32& h) {
    const sCamera* cameras = sCamera::getInstance();
    const KxRect region = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    if (region.right > region.left && region.bottom > region.top) {
        w = f32(region.right - region.left);
        h = f32(region.bottom - region.top);
        return;
    }
    backBufferSize(w, h);
}

// Rectangles and flags of a hit resource of either set, cut to its valid regions.
template <typename Hit>
u32 regionsOf(const Hit& hits, u32 valid, KxRect (&rects)[16]) {
    const u32 count = valid < 16 ? valid : 16;
    for (u32 i = 0; i < count; ++i) rects[i] = hits.getHitRect(i);
    return count;
}

template <typename Hit>
s32 decideOn(const Hit* hits, u32 valid, s32 gx, s32 gy, f32 w, f32 h, bool setFlag) {
    if (hits == nullptr) return -1;
    KxRect rects[16];
    const u32 count = regionsOf(*hits, valid, rects);
    const s32 index = uPointOutCtrl::hitRegion(rects, count, gx, gy, w, h);
    if (index < 0 || !setFlag) return index;
    const s32 type = s32(hits->getFlagType());
    const s32 flag = hits->getHitFlag(u32(index));
    sAppFlag* flags = sAppFlag::getInstance();
    if (type >= 0 && flag >= 0 && flags != nullptr) flags->setFlag(u32(type), flag);
    return index;
}

}  // namespace

// Scaled in double: in single precision 200 x 4.2 falls just short of 840.
s32 uPointOutCtrl::hitRegion(const KxRect* rects, u32 count, s32 gx, s32 gy, f32 w, f32 h) {
    if (rects == nullptr) return -1;
    const f64 sx = f64(w) * HIT_SPACE_WIDTH * 0.0025;
    const f64 ox = f64(w) * (1.0 - HIT_SPACE_WIDTH) * 0.5;
    const f64 sy = f64(h) * 0.004166667;
    for (u32 i = 0; i < count; ++i) {
        const KxRect& r = rects[i];
        s32 left, right, top, bottom;
        if (!truncToPixel(r.left * sx + ox, left) || !truncToPixel(r.right * sx + ox, right)) continue;
        if (!truncToPixel(r.top * sy, top) || !truncToPixel(r.bottom * sy, bottom)) continue;
        if (gx >= left && right >= gx && gy >= top && bottom >= gy) return s32(i);
    }
    return -1;
}

bool uPointOutCtrl::screenPoint(f32 w, f32 h, s32& gx, s32& gy) const {
    return truncToPixel(orOne(w) / 2.0f + mPointerX, gx) && truncToPixel(orOne(h) / 2.0f + mPointerY, gy);
}

// The cursor relative to the viewport centre: the event picture's cursor
// (from the picture's centre) in its mode, else the cursor GUI's place.
void uPointOutCtrl::takeCursorPoint() {
    if (isEventPictureMode()) {
        if (const uEventcutGUI* cut = eventcut()) {
            mPointerX = f32(cut->getPicturePosX(1));
            mPointerY = f32(cut->getPicturePosY(1));
        }
    } else if (const uCursorGUI* cursor = getCursorGUI()) {
        mPointerX = cursor->getScreenX();
        mPointerY = cursor->getScreenY();
    }
}

// The point is taken on the viewport and tested in the hit space over the
// back buffer; the overhead view's icons learn it while its map is active.
s32 uPointOutCtrl::decide() {
    if (getCursorGUI() != nullptr && getPanelGUI() != nullptr && mStep == 1) hide(false);
    return regionUnderPointer(true);
}

s32 uPointOutCtrl::regionUnderPointer(bool setFlag) {
    takeCursorPoint();
    f32 vw, vh, w, h;
    viewportSize(vw, vh);
    backBufferSize(w, h);
    s32 gx, gy;
    if (!screenPoint(vw, vh, gx, gy)) return -1;
    const sScenario* scenario = sScenario::getCurrent();
    if (setFlag && scenario != nullptr && scenario->isTopViewMapActive()) {
        const sAppGUI* gui = sAppGUI::getInstance();
        cUnit* unit = gui != nullptr ? gui->peekGUI(TOP_VIEW_ICON_GUI) : nullptr;
        if (unit != nullptr && unit->isKindOf(&uTopViewIconGUI::DTI))
            static_cast<uTopViewIconGUI*>(unit)->addIcon(gx, gy, scenario->getTopViewMarker());
    }
    switch (sLauncher::currentEpisodeSet()) {
    case sLauncher::EPISODE_QK: return decideOn(mpHitQK, mpHitQK != nullptr ? mpHitQK->getHitNum() : 0, gx, gy, w, h, setFlag);
    case sLauncher::EPISODE_VX:
        return decideOn(mpHitAreas, mpHitAreas != nullptr ? mpHitAreas->getValidHitCount() : 0, gx, gy, w, h, setFlag);
    default: return -1;
    }
}

bool uPointOutCtrl::evaluate() {
    mHit = decide() >= 0;
    return mHit;
}

bool uPointOutCtrl::isTargetUnderPointer() { return regionUnderPointer(false) >= 0; }

u8 uPointOutCtrl::currentLook() {
    if (getCursorGUI() == nullptr) return 0;
    return isTargetUnderPointer() ? mCursorHitLook : mCursorLook;
}

bool uPointOutCtrl::isEventPictureMode() const {
    return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX && mpHitAreas != nullptr &&
           mpHitAreas->mPointOutType == 0;
}

// ---- Cursor moves ----

u8 uPointOutCtrl::keyStepFor(f32 fps) {
    if (!(fps > 0.0f) || !std::isfinite(fps)) return 0;
    const f32 step = 180.0f / fps;
    return step >= 255.0f ? 255 : u8(step);
}

void uPointOutCtrl::stickMotion(s32 x, s32 y, f32 frameDelta, f32 viewHeight, s32& dx, s32& dy) {
    dx = dy = 0;
    const f64 magnitude = (f64(x) * x + f64(y) * y) / f64(1u << 30);
    if (magnitude < 0.2) return;
    const f32 scale = 8.0f * frameDelta * viewHeight * 0.0025f;
    s32 mx, my;
    if (truncToPixel(f32(x) / 32767.0f * scale, mx) && truncToPixel(-(f32(y) / 32767.0f * scale), my)) dx = mx, dy = my;
}

void uPointOutCtrl::keyMotion(bool up, bool down, bool left, bool right, u8 keyStep, s32& dx, s32& dy) {
    const s32 step = 3 * s32(keyStep);
    dy = up ? -step : down ? step : 0;
    dx = left ? -step : right ? step : 0;
}

void uPointOutCtrl::dragTo(f32 x, f32 y, f32 viewHeight) {
    mDragTargetX = x;
    mDragTargetY = y;
    mDragSnap = viewHeight * 0.025f;
    mPhase = 0;
    mAimTimer = 0.0f;
    if (mDragging) return;
    mDragX = mPointerX;
    mDragY = mPointerY;
    mDragging = std::hypot(mDragTargetX - mDragX, mDragTargetY - mDragY) > mDragSnap;
}

void uPointOutCtrl::stepDrag(f32& dx, f32& dy) {
    const f32 fromX = mDragX, fromY = mDragY;
    if (std::hypot(mDragTargetX - mDragX, mDragTargetY - mDragY) > mDragSnap) {
        mDragX += (mDragTargetX - mDragX) * 0.5f;
        mDragY += (mDragTargetY - mDragY) * 0.5f;
    } else {
        mDragX = mDragTargetX;
        mDragY = mDragTargetY;
        mDragging = false;
    }
    dx = mDragX - fromX;
    dy = mDragY - fromY;
}

void uPointOutCtrl::stepAutoAim(f32 tx, f32 ty, f32 seconds) {
    const bool movedX = sAutoPlay::stepPointerToward(mPointerX, tx, f32(mKeyStep), ARRIVAL);
    const bool movedY = sAutoPlay::stepPointerToward(mPointerY, ty, f32(mKeyStep), ARRIVAL);
    if (movedX || movedY) return;
    mAimTimer += seconds;
    if (mAimTimer <= CONFIRM_AFTER) return;
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->pressButton(BUTTON_CONFIRM, CONFIRM_HOLD);
    mAimTimer = 0.0f;
}

// The cursor GUI keeps the point within its bounds; the controller's copy
// follows (a cursor without its anchor keeps no point to follow).
void uPointOutCtrl::moveCursor(f32 dx, f32 dy) {
    mPointerX += dx;
    mPointerY += dy;
    uCursorGUI* cursor = getCursorGUI();
    if (cursor == nullptr || !cursor->hasAnchor()) return;
    cursor->setScreenX(mPointerX);
    cursor->setScreenY(mPointerY);
    mPointerX = cursor->getScreenX();
    mPointerY = cursor->getScreenY();
}

void uPointOutCtrl::movePointer(const cPointerInput& input, f32 w, f32 h) {
    f32 dx = 0.0f, dy = 0.0f;
    pointerMotion(input, w, h, dx, dy);
    moveCursor(dx, dy);
}

// A press that began on a sub-panel button is latched until button 49 lets
// go and moves nothing; otherwise the drag, or the pointer's own move while
// no drag runs (or the cursor animates).
void uPointOutCtrl::pointerMotion(const cPointerInput& input, f32 w, f32 h, f32& dx, f32& dy) {
    dx = dy = 0.0f;
    if (input.mOnSubPanelButton) mPointerOnButton = true;
    if (!input.mButton49On) mPointerOnButton = false;
    if (mPointerOnButton) return;
    if (input.mDown) dragTo(input.mX - orOne(w) / 2.0f, input.mY - orOne(h) / 2.0f, orOne(h));
    const uCursorGUI* cursor = getCursorGUI();
    if (!mDragging || (cursor != nullptr && cursor->isAnimating())) {
        dx = input.mMoveX;
        dy = input.mMoveY;
        return;
    }
    stepDrag(dx, dy);
}

bool uPointOutCtrl::isInDodgeBand(f32 x, f32 y, f32 w, f32 h) const {
    return x >= mDodgeLeft * w && x <= mDodgeRight * w && y >= mDodgeTop * h;
}

uPointOutCtrl::PanelMove uPointOutCtrl::stepDodge(bool inBand, f32 seconds) {
    if (mPanelAside) mDodgeTimer -= seconds;
    if (inBand) {
        mDodgeTimer = mDodgeHold;
        if (mPanelAside) return PANEL_STAYS;
        mPanelAside = true;
        return PANEL_ASIDE;
    }
    if (!mPanelAside || mDodgeTimer >= 0.0f) return PANEL_STAYS;
    mPanelAside = false;
    return PANEL_BACK;
}

// ---- Record ----

void uPointOutCtrl::storeState(u8 (&record)[RECORD_SIZE]) const {
    const u16 id = u16(mPointOutIdSigned);
    record[0] = u8(id & 0xFF);
    record[1] = u8(id >> 8);
    record[2] = mDecisionFollowUp;
    record[3] = 0;
}

void uPointOutCtrl::restoreState(const u8 (&record)[RECORD_SIZE], bool showNow) {
    const u16 id = u16(record[0] | (record[1] << 8));
    if (id == 0xFFFF) {
        reset();
    } else {
        setPointOutId(id);
    }
    mDecisionFollowUp = record[2];
    if (showNow) show(true);
    // The question is the running player's text, less its last byte.
    if (const char* text = nSubPanel::runningScriptText()) {
        const size_t length = std::strlen(text);
        setPanelText(text, length > 0 ? u32(length - 1) : 0);
    }
}

void uPointOutCtrl::reset() {
    mPointOutIdSigned = -1;
    mPointOutId = POINT_OUT_MAX + 1;
    releaseHitAreas();
    releaseHitQK();
}
