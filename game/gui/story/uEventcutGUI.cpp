#include "game/gui/story/uEventcutGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/story/BgFaderWhite.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"
#include "render/camera/sCamera.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uEventcutGUI, uAppGUI, 0);

namespace {

constexpr u32 kEventcutPictureFlagIndex = 3;
constexpr u32 kEventcutCourtRecordBit = 5;
constexpr u32 kEventcutTopViewGUI = 18;
constexpr u64 kEventcutSlotGroup = 0x80000;
constexpr s32 kEventcutSetVX = 1;
constexpr s32 kEventcutSetQK = 2;
// Picture ids of the pair reasoning's still picture in sets 1 and 2.
constexpr s32 kEventcutSpecialVX = 91;
constexpr s32 kEventcutSpecialQK = 124;
constexpr s32 kEventcutFirstViewPicture = 86;
constexpr s32 kEventcutAddOnScenario = 6;

// Offsets of the save record's fields.
enum EventcutRecordOffset : u32 {
    EVENTCUT_AT_ID = 0,
    EVENTCUT_AT_DEPTH = 4,
    EVENTCUT_AT_CURVE = 8,
    EVENTCUT_AT_START = 12,
    EVENTCUT_AT_END = 28,
    EVENTCUT_AT_TIME = 44,
    EVENTCUT_AT_DURATION = 48,
    EVENTCUT_AT_BASE = 52,
    EVENTCUT_AT_DRAW_VIEW = 68,
    EVENTCUT_AT_FRONT = 72,
};

bool eventcutRecordOpen() { return nSubPanel::statusBit(kEventcutCourtRecordBit); }

uTopViewGUI* eventcutTopView(bool open) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui == nullptr ? nullptr : open ? gui->getGUI(kEventcutTopViewGUI) : gui->peekGUI(kEventcutTopViewGUI);
    return kxCast<uTopViewGUI>(unit);
}

template <class Tables>
const Tables* eventcutTables() {
    ::sAppTable* tables = nScriptPlayerServices::liveTables();
    return kxCast<Tables>(tables);
}

void writeEventcutRect(u8* record, u32 at, const KxRect& rect) {
    const s32 words[4] = {rect.left, rect.top, rect.right, rect.bottom};
    std::memcpy(record + at, words, sizeof(words));
}

// A saved rectangle stays within 2^24, so the pan/zoom's sizes and sums
// cannot overflow whatever the save holds.
KxRect readEventcutRect(const u8* record, u32 at) {
    s32 words[4];
    std::memcpy(words, record + at, sizeof(words));
    for (s32& word : words) word = std::clamp(word, -(1 << 24), 1 << 24);
    return KxRect{words[0], words[1], words[2], words[3]};
}

}  // namespace

uEventcutGUI::uEventcutGUI() : uAppGUI(nullptr) {
    mpDummy = uEventcutGUIImpl::acquireTexture(uEventcutGUIImpl::DUMMY_TEXTURE);
    createSlots();
}

uEventcutGUI::~uEventcutGUI() {
    deleteSlots();
    sResource* manager = sResource::getInstance();
    if (mpDummy != nullptr && manager != nullptr) manager->release(mpDummy);
}

void uEventcutGUI::createSlots() {
    sAppUnit* units = sAppUnit::getInstance();
    for (u32 n = 0; n < SLOT_NUM; ++n) {
        auto* slot = kxNew<uEventcutGUIImpl>();
        slot->create(u8(n));
        const u64 group = kEventcutSlotGroup;
        if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI_00, slot, &group);
        mSlots[n].set(slot);
    }
    for (u32 n = 0; n < SLOT_NUM; ++n) {
        if (uEventcutGUIImpl* slot = getSlot(n)) slot->mpMainSlot = getSlot(SLOT_MAIN);
    }
}

// Slots the unit manager holds are asked to go; the others are ours.
void uEventcutGUI::deleteSlots() {
    for (cUnitRef& ref : mSlots) {
        cUnit* slot = ref.get();
        ref.set(nullptr);
        if (slot == nullptr) continue;
        if (slot->getMoveLine() != cUnit::MOVE_LINE_NONE && sAppUnit::getInstance() != nullptr) slot->requestDelete();
        else kxDelete(slot);
    }
}

void uEventcutGUI::init() {
    uAppGUI::init();
    setDrawView(mDrawView);
}

void uEventcutGUI::requestDelete() {
    setPictureFlag(false);
    deleteSlots();
    uAppGUI::requestDelete();
}

uEventcutGUIImpl* uEventcutGUI::getSlot(u32 slot) const {
    cUnit* unit = slot < SLOT_NUM ? mSlots[slot].get() : nullptr;
    return kxCast<uEventcutGUIImpl>(unit);
}

void uEventcutGUI::setPictureFlag(bool on) {
    const s32 set = nSubPanel::episodeSet();
    if (set != kEventcutSetVX && set != kEventcutSetQK && set != 0) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, kEventcutPictureFlagIndex, on);
}

// ---- Showing ----

template <class Tables>
rTexture* uEventcutGUI::loadPictureTexture(s32 id, bool big, bool vx) {
    const Tables* tables = eventcutTables<Tables>();
    const auto* row = tables != nullptr && id >= 0 ? kxTableRow(tables->mEVENTCUT, u32(id)) : nullptr;
    sResource* manager = sResource::getInstance();
    if (row == nullptr || manager == nullptr) return nullptr;
    char path[PATH_SIZE] = {};
    if (vx && !big && row->scenario == kEventcutAddOnScenario) {
        const sScenario* scenario = sScenario::getCurrent();
        const s32 chapter = scenario != nullptr ? s32(scenario->mChapterNo) : 0;
        const int written = std::snprintf(path, sizeof(path), "%stex\\aoc%2d_event_%02d", "", chapter, id - 99);
        if (written < 0 || u32(written) >= sizeof(path)) return nullptr;
    } else {
        const char* source = big ? row->bigPath.text() : row->path.text();
        if (source == nullptr || source[0] == '\0' || std::strlen(source) >= PATH_SIZE) return nullptr;
        if (const sGUI* gui = sGUI::getInstance()) gui->replaceLanguageCode(path, source, 0);
        else std::memcpy(path, source, std::strlen(source) + 1);
    }
    return uEventcutGUIImpl::acquireTexture(path);
}

template <class Tables>
bool uEventcutGUI::setPictureTexturesOf(uEventcutGUIImpl& slot, s32 id, s32 kind, bool vx) {
    sResource* manager = sResource::getInstance();
    rTexture* picture = loadPictureTexture<Tables>(id, false, vx);
    if (picture == nullptr) return false;
    slot.setPictureTexture(picture, kind, false);
    manager->release(picture);
    if (slot.mCourtRecordSlot != 0) {
        if (rTexture* big = loadPictureTexture<Tables>(id, true, vx)) {
            slot.setPictureTexture(big, kind, true);
            manager->release(big);
        }
    }
    return true;
}

template <class Tables>
bool uEventcutGUI::showPictureOf(s32 id, u32 n, s32 panel, bool vx) {
    const Tables* tables = eventcutTables<Tables>();
    const auto* row = tables != nullptr && id >= 0 ? kxTableRow(tables->mEVENTCUT, u32(id)) : nullptr;
    uEventcutGUIImpl* slot = getSlot(n);
    if (row == nullptr || slot == nullptr) return false;
    const s32 kind = row->type;
    slot->setDepth(DEFAULT_DEPTH);
    if (row->topview == -1) {
        if (vx && id == kEventcutFirstViewPicture) slot->setDrawView(1);
        if (!setPictureTexturesOf<Tables>(*slot, id, kind, vx)) return false;
        slot->setKind(kind);
        if (id == (vx ? kEventcutSpecialVX : kEventcutSpecialQK)) slot->setTextureRect(stillRect(slot->getTextureRect()));
        if (n == SLOT_MAIN) setPictureFlag(true);
        slot->mPictureId = id;
        slot->show();
    } else {
        const auto* demo = row->topview >= 0 ? kxTableRow(tables->mDEMO, u32(row->topview)) : nullptr;
        if (demo == nullptr) return false;
        uTopViewGUI* view = eventcutTopView(true);
        if (view == nullptr) return false;
        if (vx)
            view->showDemoPlain(row->topview, row->sequence, panel);
        else
            view->showDemo(row->topview, row->sequence, panel, 0);
        view->setFrame(0.0f, panel);
        view->setSpeed(0.0f, panel);
    }
    if (n == SLOT_COURT_RECORD) {
        setDrawView(1);
    } else {
        resetPanZoom();
    }
    return true;
}

bool uEventcutGUI::showPictureQK(s32 id, u32 slot, s32 panel) { return showPictureOf<nQK::sAppTable>(id, slot, panel, false); }
bool uEventcutGUI::showPictureVX(s32 id, u32 slot, s32 panel) { return showPictureOf<nVX::sAppTable>(id, slot, panel, true); }

bool uEventcutGUI::showPictureOfSet(s32 id, u32 slot, s32 panel) {
    return nSubPanel::episodeSet() == kEventcutSetVX ? showPictureVX(id, slot, panel) : showPictureQK(id, slot, panel);
}

void uEventcutGUI::hideSlot(u32 n, bool buttonGuide) {
    uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return;
    const bool wasShown = slot->isShown();
    slot->hide();
    if (n == SLOT_MAIN) setPictureFlag(false);
    slot->mPictureId = -1;
    if (n != SLOT_COURT_RECORD) setFrontMode(0, n);
    if (!eventcutRecordOpen() && !wasShown) {
        if (uTopViewGUI* view = eventcutTopView(false)) view->hide(0);
    }
    resetBgFaderToWhite();
    setDrawView(4);
    if (n == SLOT_COURT_RECORD && buttonGuide) {
        if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
    }
}

void uEventcutGUI::hidePicture(u32 slot) { hideSlot(slot, true); }

void uEventcutGUI::fadePicture(f32 frames, u32 n) {
    uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr || slot->mPictureId < 0 || !std::isfinite(frames)) return;
    if (frames < 0.0f) {
        slot->mTransition = uEventcutGUIImpl::TRANSITION_FADE_OUT;
        slot->mPictureId = -1;
    } else if (frames > 0.0f) {
        slot->mTransition = uEventcutGUIImpl::TRANSITION_FADE_IN;
    }
    if (n == SLOT_MAIN) setPictureFlag(false);
    slot->startFade(frames);
}

void uEventcutGUI::setFrontMode(u8 front, u32 n) {
    uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return;
    slot->setFrontMode(front);
    if (slot->hasPendingHide()) return;
    if (front != 0) {
        setPictureFlag(false);
    } else if (slot->isShown()) {
        setPictureFlag(true);
    }
    slot->setDrawPass(3);
    slot->setDepthState(front != 0 ? 4 : 3);
}

template <class Tables>
void uEventcutGUI::changePictureOf(s32 id, f32 frames, u32 n, bool vx) {
    uEventcutGUIImpl* slot = getSlot(n);
    uEventcutGUIImpl* cross = getSlot(SLOT_CROSS_FADE);
    if (slot == nullptr || cross == nullptr || slot->mPictureId < 0 || !std::isfinite(frames)) return;
    const Tables* tables = eventcutTables<Tables>();
    const auto* row = tables != nullptr && id >= 0 ? kxTableRow(tables->mEVENTCUT, u32(id)) : nullptr;
    if (row == nullptr) return;
    const s32 oldKind = slot->getKind();
    if (rTexture* old = slot->getPictureTexture(oldKind)) cross->setPictureTexture(old, oldKind, false);
    cross->setKind(oldKind);
    if (!vx) {
        if (mPanZoom.mDuration != 0.0f) cross->setTextureRect(mPanZoom.getValue());
        else if (mPanZoomActive != 0) cross->setTextureRect(mBaseRect);
    }
    cross->show();
    cross->startFade(frames != 0.0f ? -std::fabs(frames) : -1.0f);
    const s32 kind = row->type;
    if (!setPictureTexturesOf<Tables>(*slot, id, kind, vx)) return;
    slot->setKind(kind);
    slot->setDrawPass(3);
    cross->setDrawPass(3);
    slot->mTransition = uEventcutGUIImpl::TRANSITION_CROSS_FADE;
    slot->mPictureId = id;
    if (!vx) resetPanZoom();
}

void uEventcutGUI::changePictureQK(s32 id, f32 frames, u32 slot) { changePictureOf<nQK::sAppTable>(id, frames, slot, false); }
void uEventcutGUI::changePictureVX(s32 id, f32 frames, u32 slot) { changePictureOf<nVX::sAppTable>(id, frames, slot, true); }

void uEventcutGUI::requestShow(s32 id) {
    mRequestedPicture = id;
    setRequest(REQUEST_SHOW);
}

// ---- Pan and zoom ----

void uEventcutGUI::resetPanZoom() {
    uEventcutGUIImpl* main = getSlot(SLOT_MAIN);
    if (mPanZoomActive != 0 && main != nullptr) main->setTextureRect(mBaseRect);
    mPanZoomActive = 0;
    mPanZoom.mStart = mBaseRect;
    mPanZoom.mTime = 0.0f;
    mPanZoom.mDuration = 0.0f;
}

// The window (zoomed size around the panned centre) in picture
// coordinates 0..W by 0..H, moved back inside the picture at the end.
void uEventcutGUI::startPanZoom(f32 x, f32 y, f32 zoom, f32 duration, s32 curve) {
    uEventcutGUIImpl* main = getSlot(SLOT_MAIN);
    if (main == nullptr) return;
    if (mPanZoomActive == 0) {
        mBaseRect = main->getTextureRect();
        mPanZoomActive = 1;
    }
    const sCamera* cameras = sCamera::getInstance();
    const KxRect region = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    const f32 w = f32(region.right - region.left), h = f32(region.bottom - region.top);
    zoom = std::isfinite(zoom) ? std::clamp(zoom, 1.0f, 2.0f) : 1.0f;
    x = std::isfinite(x) ? std::clamp(x, -100.0f, 100.0f) : 0.0f;
    y = std::isfinite(y) ? std::clamp(y, -60.0f, 60.0f) : 0.0f;
    const f32 pw = f32(mBaseRect.right - mBaseRect.left), ph = f32(mBaseRect.bottom - mBaseRect.top);
    const f32 cx = std::trunc(x * w * 0.0025f + pw * 0.5f);
    const f32 cy = std::trunc(y * h * 0.004166667f + ph * 0.5f);
    f32 left = cx - std::trunc(pw / zoom) * 0.5f, right = cx + std::trunc(pw / zoom) * 0.5f;
    f32 top = cy - std::trunc(ph / zoom) * 0.5f, bottom = cy + std::trunc(ph / zoom) * 0.5f;
    if (left < 0.0f) right += -left, left = 0.0f;
    if (top < 0.0f) bottom += -top, top = 0.0f;
    mPanZoom.mStart = mPanZoom.mDuration != 0.0f ? mPanZoom.getValue() : mBaseRect;
    mPanZoom.mEnd = KxRect{s32(right > pw ? left - (right - pw) : left), s32(bottom > ph ? top - (bottom - ph) : top),
                           s32(std::min(pw, right)), s32(std::min(ph, bottom))};
    mPanZoom.mDuration = std::isfinite(duration) && duration > 0.0f ? duration : 0.001f;
    mPanZoom.mTime = 0.0f;
    mPanZoom.mKind = curve;
}

void uEventcutGUI::stepPanZoom() {
    mPanZoom.mTime = std::min(mPanZoom.mTime + mDeltaTime, mPanZoom.mDuration);
    uEventcutGUIImpl* main = getSlot(SLOT_MAIN);
    if (mPanZoom.mDuration != 0.0f && main != nullptr) main->setTextureRect(mPanZoom.getValue());
}

// ---- The frame ----

void uEventcutGUI::advanceRequests() {
    uAppGUI::update();
    if (getRequest() == REQUEST_SHOW) setRequest(REQUEST_SHOW_NOW);
    else if (getRequest() == REQUEST_HIDE) setRequest(REQUEST_HIDE_NOW);
}

void uEventcutGUI::finishTransitions() {
    uEventcutGUIImpl* cross = getSlot(SLOT_CROSS_FADE);
    for (u32 n = SLOT_MAIN; n <= SLOT_COURT_RECORD; ++n) {
        uEventcutGUIImpl* slot = getSlot(n);
        if (slot == nullptr) continue;
        switch (slot->mTransition) {
        case uEventcutGUIImpl::TRANSITION_CROSS_FADE:
            if (cross != nullptr && cross->mFadeRate != 0.0f) break;
            if (cross != nullptr) cross->hide();
            slot->mTransition = uEventcutGUIImpl::TRANSITION_NONE;
            slot->setDrawPass(3);
            break;
        case uEventcutGUIImpl::TRANSITION_FADE_IN:
            if (slot->mFadeRate != 0.0f) break;
            slot->mTransition = uEventcutGUIImpl::TRANSITION_NONE;
            if (n == SLOT_MAIN && slot->mFrontMode == 0) setPictureFlag(true);
            break;
        case uEventcutGUIImpl::TRANSITION_FADE_OUT:
            if (slot->mFadeRate != 0.0f) break;
            slot->mTransition = uEventcutGUIImpl::TRANSITION_NONE;
            if (slot->mFrontMode == 0) slot->setDrawPass(3);
            slot->mPictureId = -1;
            slot->hide();
            break;
        default:
            break;
        }
    }
}

void uEventcutGUI::move() {
    uEventcutGUIImpl* main = getSlot(SLOT_MAIN);
    if (getRequest() == REQUEST_SHOW_NOW) {
        showPictureOfSet(mRequestedPicture, SLOT_MAIN, 0);
        if (main != nullptr) {
            main->setFrontMode(0);
            if (!main->hasPendingHide()) {
                if (main->isShown()) setPictureFlag(true);
                main->setDrawPass(3);
                main->setDepthState(3);
            }
        }
        setRequest(REQUEST_NONE);
    } else if (getRequest() == REQUEST_HIDE_NOW) {
        hideSlot(SLOT_MAIN, false);
        setRequest(REQUEST_NONE);
    }
    finishTransitions();
    if (main != nullptr && main->isShown()) {
        const sAppEffect* effects = sAppEffect::getInstance();
        const f32 quake = effects != nullptr ? effects->getQuakeOffset(0).x : 0.0f;
        main->mPos = KxVector3{mPosOffset.x + quake, mPosOffset.y, mPosOffset.z, 0.0f};
    }
    stepPanZoom();
    if (main != nullptr) main->updateAspectScales();
    uAppGUI::move();
}

// ---- Save record ----

void uEventcutGUI::storeToSave(u8* record) const {
    const uEventcutGUIImpl* main = getSlot(SLOT_MAIN);
    const s32 id = main != nullptr ? main->mPictureId : -1;
    const f32 depth = main != nullptr ? main->getDepth() : DEFAULT_DEPTH;
    std::memcpy(record + EVENTCUT_AT_ID, &id, 4);
    std::memcpy(record + EVENTCUT_AT_DEPTH, &depth, 4);
    std::memcpy(record + EVENTCUT_AT_CURVE, &mPanZoom.mKind, 4);
    writeEventcutRect(record, EVENTCUT_AT_START, mPanZoom.mStart);
    writeEventcutRect(record, EVENTCUT_AT_END, mPanZoom.mEnd);
    // A pan/zoom in progress is stored as finished.
    std::memcpy(record + EVENTCUT_AT_TIME, &mPanZoom.mDuration, 4);
    std::memcpy(record + EVENTCUT_AT_DURATION, &mPanZoom.mDuration, 4);
    writeEventcutRect(record, EVENTCUT_AT_BASE, mBaseRect);
    std::memcpy(record + EVENTCUT_AT_DRAW_VIEW, &mDrawView, 4);
    record[EVENTCUT_AT_FRONT] = main != nullptr ? main->mFrontMode : 0;
}

// Ids reach the table only inside it (showing checks them); a depth, time
// or duration that is not a number restores as depth 10 and a finished,
// empty pan/zoom.
void uEventcutGUI::loadFromSave(const u8* record) {
    s32 id = -1;
    f32 depth = DEFAULT_DEPTH, time = 0.0f, duration = 0.0f;
    std::memcpy(&id, record + EVENTCUT_AT_ID, 4);
    std::memcpy(&depth, record + EVENTCUT_AT_DEPTH, 4);
    std::memcpy(&time, record + EVENTCUT_AT_TIME, 4);
    std::memcpy(&duration, record + EVENTCUT_AT_DURATION, 4);
    if (!std::isfinite(depth)) depth = DEFAULT_DEPTH;
    const bool finite = std::isfinite(time) && std::isfinite(duration) && duration >= 0.0f;
    if (uEventcutGUIImpl* main = getSlot(SLOT_MAIN)) {
        main->mPictureId = -1;
        if (id >= 0 && showPictureOfSet(id, SLOT_MAIN, 0)) {
            setFrontMode(record[EVENTCUT_AT_FRONT] != 0 ? 1 : 0, SLOT_MAIN);
            main->setDepth(depth);
        }
    }
    std::memcpy(&mPanZoom.mKind, record + EVENTCUT_AT_CURVE, 4);
    mPanZoom.mStart = readEventcutRect(record, EVENTCUT_AT_START);
    mPanZoom.mEnd = readEventcutRect(record, EVENTCUT_AT_END);
    mPanZoom.mTime = finite ? std::clamp(time, 0.0f, duration) : 0.0f;
    mPanZoom.mDuration = finite ? duration : 0.0f;
    mPanZoomActive = mPanZoom.mDuration != 0.0f ? 1 : 0;
    mBaseRect = readEventcutRect(record, EVENTCUT_AT_BASE);
    u32 view = 4;
    std::memcpy(&view, record + EVENTCUT_AT_DRAW_VIEW, 4);
    setDrawView(view);
}

// ---- Slot settings ----

void uEventcutGUI::setPictureColor(const KxVector4& colour, u32 n) {
    mTint.set(colour, n);
    uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return;
    if (slot->isShown()) return slot->setColor(colour);
    uTopViewGUI* view = eventcutTopView(false);
    if (view != nullptr) view->setColor(colour, 0);
}

void uEventcutGUI::setPicturePosX(s32 x, u32 n) {
    uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return;
    slot->setLoupePosX(x);
    mPictureCursor[n][0] = s32(std::clamp(f32(x), -uEventcutGUIImpl::LOUPE_X_LIMIT, uEventcutGUIImpl::LOUPE_X_LIMIT));
}
void uEventcutGUI::setPicturePosY(s32 y, u32 n) {
    uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return;
    slot->setLoupePosY(y);
    mPictureCursor[n][1] = s32(std::clamp(f32(y), -uEventcutGUIImpl::LOUPE_Y_LIMIT, uEventcutGUIImpl::LOUPE_Y_LIMIT));
}
s32 uEventcutGUI::getPicturePosX(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return 0;
    return slot->mpLoupePoint != nullptr ? slot->getLoupePosX() : mPictureCursor[n][0];
}
s32 uEventcutGUI::getPicturePosY(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    if (slot == nullptr) return 0;
    return slot->mpLoupePoint != nullptr ? slot->getLoupePosY() : mPictureCursor[n][1];
}
void uEventcutGUI::setInstancePosX(f32 x, u32 n) {
    if (uEventcutGUIImpl* slot = getSlot(n)) slot->setInstancePosX(x);
}
void uEventcutGUI::setDepth(f32 depth, u32 n) {
    if (uEventcutGUIImpl* slot = getSlot(n)) slot->setDepth(depth);
}

void uEventcutGUI::setDrawView(u32 mask) {
    mDrawView = mask;
    uAppGUI::setDrawView(mask & 0x3FF);
    for (u32 n = 0; n < SLOT_NUM; ++n) {
        if (uEventcutGUIImpl* slot = getSlot(n)) slot->setDrawView(mask & 0x3FF);
    }
}

void uEventcutGUI::zoomIn(u32 n) {
    if (uEventcutGUIImpl* slot = getSlot(n)) slot->zoomIn();
}
void uEventcutGUI::zoomOut(u32 n) {
    if (uEventcutGUIImpl* slot = getSlot(n)) slot->zoomOut();
}
bool uEventcutGUI::isZoomedIn(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return slot != nullptr && slot->hasPicturePart() && slot->isZoomedIn();
}
bool uEventcutGUI::isZoomedOut(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return slot != nullptr && slot->hasPicturePart() && slot->isZoomedOut();
}
bool uEventcutGUI::isSlotShown(u32 n, u8 exclude) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return exclude == 0 && slot != nullptr && slot->isShown();
}
bool uEventcutGUI::isTransitioning(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return slot != nullptr && slot->mTransition != uEventcutGUIImpl::TRANSITION_NONE;
}
bool uEventcutGUI::isFrontMode() const {
    const uEventcutGUIImpl* slot = getSlot(SLOT_MAIN);
    return slot != nullptr && slot->mFrontMode != 0;
}
KxRect uEventcutGUI::stillRect(const KxRect& whole) {
    const f32 width = f32(whole.right - whole.left), height = f32(whole.bottom - whole.top);
    return KxRect{whole.left, whole.bottom - s32(std::lround(height * STILL_HEIGHT_PART)),
                  whole.left + s32(std::lround(width * STILL_WIDTH_PART)), whole.bottom};
}

bool uEventcutGUI::isSpecialPictureShown() const {
    const uEventcutGUIImpl* slot = getSlot(SLOT_MAIN);
    const s32 set = nSubPanel::episodeSet();
    if (slot == nullptr || !slot->isShown()) return false;
    return (set == kEventcutSetVX && slot->mPictureId == kEventcutSpecialVX) ||
           (set == kEventcutSetQK && slot->mPictureId == kEventcutSpecialQK);
}
f32 uEventcutGUI::getPictureScaleX(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return slot != nullptr ? slot->getAspectScale(slot->getResolutionAdjustMode()).x : 0.0f;
}
f32 uEventcutGUI::getPictureAlpha(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return slot != nullptr && slot->isShown() ? slot->mColor.w * slot->mFadeLevel : 0.0f;
}
s32 uEventcutGUI::getPictureId(u32 n) const {
    const uEventcutGUIImpl* slot = getSlot(n);
    return slot != nullptr ? slot->mPictureId : -1;
}
