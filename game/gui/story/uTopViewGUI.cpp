#include "game/gui/story/uTopViewGUI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/gui/story/BgFaderWhite.h"
#include "game/gui/story/uTopViewGUIImpl.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"

KX_DEFINE_CLASS(uTopViewGUI, uAppGUI, 0);

namespace {

constexpr u64 kTopViewPanelGroup = 0x80000;

// Record places: panel 0's mode bytes, the pan, the part carried from the
// last load, the fade.
constexpr u32 kTopViewModeAt = 0;
constexpr u32 kTopViewPanAt = 8;
constexpr u32 kTopViewFadeAt = 60;
// The panel's mirror holds bytes 8-11 and 16-79.
constexpr u32 kTopViewMirrorFirst = 4;
constexpr u32 kTopViewMirrorRestAt = 16;

f32 readTopViewFloat(const u8* record, u32 at) {
    const u32 word = nSaveBlock::readU32(record, at);
    f32 value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

void writeTopViewFloat(u8* record, u32 at, f32 value) {
    u32 word;
    std::memcpy(&word, &value, sizeof(word));
    nSaveBlock::writeU32(record, at, word);
}

f32 finiteOrZero(f32 value) { return std::isfinite(value) ? value : 0.0f; }
// Pan places from a record stay far inside the float range, so the pan's
// differences stay finite.
constexpr f32 kTopViewPanLimit = 1.0e6f;
f32 panPlaceOf(const u8* record, u32 at) {
    return std::clamp(finiteOrZero(readTopViewFloat(record, at)), -kTopViewPanLimit, kTopViewPanLimit);
}
s32 easeOrLinear(u32 word) { return word <= 3 ? s32(word) : 0; }

// An interpolator's time is stored equal to its duration, so a load stands
// at the end.
void writeTopViewEnds(u8* record, u32 at, f32 duration) {
    writeTopViewFloat(record, at, duration);
    writeTopViewFloat(record, at + 4, duration);
}

f32 readTopViewDuration(const u8* record, u32 at) {
    const f32 duration = finiteOrZero(readTopViewFloat(record, at + 4));
    return duration > 0.0f ? duration : 0.0f;
}

}  // namespace

uTopViewGUI::uTopViewGUI() : uAppGUI(nullptr) { createPanels(); }

uTopViewGUI::~uTopViewGUI() { deletePanels(); }

void uTopViewGUI::createPanels() {
    sAppUnit* units = sAppUnit::getInstance();
    for (s32 n = 0; n < PANEL_NUM; ++n) {
        auto* panel = kxNew<uTopViewGUIImpl>();
        panel->mIndex = n;
        const u64 group = kTopViewPanelGroup;
        if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI_00, panel, &group);
        mpPanel[n].set(panel);
    }
}

// Panels the unit manager holds are asked to go (or, while the manager
// clears its lines, left to it); the others are ours.
void uTopViewGUI::deletePanels() {
    for (cUnitRef& ref : mpPanel) {
        cUnit* panel = ref.get();
        ref.set(nullptr);
        if (panel == nullptr) continue;
        if (panel->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(panel);
        else if (sAppUnit::getInstance() != nullptr) panel->requestDelete();
    }
}

void uTopViewGUI::requestDelete() {
    deletePanels();
    uAppGUI::requestDelete();
}

uTopViewGUIImpl* uTopViewGUI::getPanel(s32 n) const {
    cUnit* unit = n >= 0 && n < PANEL_NUM ? mpPanel[n].get() : nullptr;
    return kxCast<uTopViewGUIImpl>(unit);
}

// ---- Frame ----

bool uTopViewGUI::panelRowHides(const uTopViewGUIImpl& panel) const {
    if (uTopViewGUIImpl::isSetQK() && (panel.mMode == uTopViewGUIImpl::MODE_SCROLL || panel.mMode == uTopViewGUIImpl::MODE_BIG))
        return true;
    return panel.mRow >= 0 && uTopViewGUIImpl::demoRowHides(panel.mRow);
}

void uTopViewGUI::stepFade(uTopViewGUIImpl& panel) {
    if (mFade.mDuration == 0.0f) return;
    const f32 alpha = mFade.getValue();
    panel.mAlpha = alpha;
    if (panel.mpInstNull != nullptr) {
        KxVector4 colour = panel.mpInstNull->getColorScale();
        colour.w = alpha;
        panel.mpInstNull->setColorScale(colour);
    }
    if (alpha < 1.0f) return;
    mFade.mTime = mFade.mDuration = 0.0f;
    if (!panelRowHides(panel)) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, uTopViewGUIImpl::SHOWN_FLAG);
}

void uTopViewGUI::move() {
    mFade.mTime = std::min(mFade.mTime + mDeltaTime, mFade.mDuration);
    mPan.mTime = std::min(mPan.mTime + mDeltaTime, mPan.mDuration);
    if (uTopViewGUIImpl* panel = getPanel(0)) {
        stepFade(*panel);
        if (mPan.mDuration != 0.0f) panel->setPos(getPanValue());
    }
    uAppGUI::move();
}

KxVector2 uTopViewGUI::getPanValue() const {
    if (!(mPan.mDuration > 0.0f)) return KxVector2{0.0f, 0.0f};
    return mPan.getValue();
}

// ---- Showing ----

uTopViewGUIImpl* uTopViewGUI::resetForShow(s32 n) {
    uTopViewGUIImpl* panel = getPanel(n);
    if (panel == nullptr) return nullptr;
    mPan.mTime = mPan.mDuration = 0.0f;
    mFade.mTime = mFade.mDuration = 0.0f;
    panel->mAlpha = 1.0f;
    if (n == 0) panel->mPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    return panel;
}

bool uTopViewGUI::usesVirtualScreen(s32 row) { return (row >= 5 && row <= 10) || (row >= 13 && row <= 17) || row == 22; }

void uTopViewGUI::showDemo(s32 row, s32 sequence, s32 n, s32 playType) {
    uTopViewGUIImpl* panel = resetForShow(n);
    if (panel == nullptr || playType < 0 || playType > 3) return;
    panel->showDemo(row, sequence, u8(playType));
    panel->setVirtualScreen(usesVirtualScreen(row));
}

void uTopViewGUI::showDemoPlain(s32 row, s32 sequence, s32 n) {
    if (uTopViewGUIImpl* panel = resetForShow(n)) panel->showDemo(row, sequence, uTopViewGUIImpl::PLAY_FORWARD);
}

void uTopViewGUI::showBig(s32 row) {
    uTopViewGUIImpl* panel = resetForShow(0);
    if (panel == nullptr) return;
    panel->showBig(row);
    panel->setVirtualScreen(true);
}

void uTopViewGUI::showScroll(s32 row) {
    uTopViewGUIImpl* panel = resetForShow(0);
    if (panel == nullptr) return;
    panel->showScroll(row);
    if (uTopViewGUIImpl::isSetQK()) panel->setVirtualScreen(false);
}

void uTopViewGUI::play(s32 sequence, s32 n, s32 playType) {
    uTopViewGUIImpl* panel = getPanel(n);
    if (panel == nullptr || playType < 0 || playType > 3) return;
    panel->play(sequence, uTopViewGUIImpl::isSetQK() ? u8(playType) : u8(uTopViewGUIImpl::PLAY_FORWARD));
}

// ---- Fade and pan ----

// A linear fade of panel 0 from `from` to `to`; a negative duration keeps
// the running one and its time. The hide rows' flag drops.
void uTopViewGUI::startFade(f32 from, f32 to, f32 duration) {
    mFade.mKind = 0;
    mFade.mStart = from;
    mFade.mEnd = to;
    if (duration >= 0.0f && std::isfinite(duration)) {
        mFade.mDuration = duration;
        mFade.mTime = 0.0f;
    }
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, uTopViewGUIImpl::SHOWN_FLAG);
}

void uTopViewGUI::fadeIn(f32 duration) {
    startFade(0.0f, 1.0f, duration);
    if (uTopViewGUIImpl* panel = getPanel(0)) panel->mAlpha = 0.0f;
}

// A fade-out of no duration clears panel 0 at once.
void uTopViewGUI::fadeOut(f32 duration) {
    startFade(1.0f, 0.0f, duration);
    uTopViewGUIImpl* panel = getPanel(0);
    if (panel != nullptr && duration == 0.0f) panel->mAlpha = 0.0f;
}

void uTopViewGUI::pan(const KxVector2& target, f32 duration, s32 ease, bool atOnce) {
    mPan.mStart = getPanValue();
    mPan.mEnd = KxVector2{target.x * PAN_SCALE, target.y * PAN_SCALE};
    if (duration >= 0.0f && std::isfinite(duration)) {
        mPan.mDuration = duration;
        mPan.mTime = 0.0f;
    }
    mPan.mKind = ease;
    if (atOnce && std::isfinite(duration)) mPan.mTime = std::clamp(duration, 0.0f, mPan.mDuration);
}

void uTopViewGUI::panX(f32 x, f32 duration, s32 ease) {
    const uTopViewGUIImpl* panel = getPanel(0);
    const bool bound = panel != nullptr && panel->hasLayout();
    pan(KxVector2{bound ? x * PAN_X_LAYOUT_SCALE : x, 0.0f}, duration, ease, false);
}

// ---- Hiding and queries ----

void uTopViewGUI::hide(s32 n) {
    resetBgFaderToWhite();
    if (uTopViewGUIImpl* panel = getPanel(n)) panel->hide();
}

bool uTopViewGUI::isBusy(s32 n) const {
    if (n == 0 && (mFade.mDuration > mFade.mTime || mPan.mDuration > mPan.mTime)) return true;
    const uTopViewGUIImpl* panel = getPanel(n);
    return panel != nullptr && panel->mPlaying != 0;
}

bool uTopViewGUI::isShown(s32 n) const {
    const uTopViewGUIImpl* panel = getPanel(n);
    return panel != nullptr && panel->isShown();
}

s32 uTopViewGUI::getSequence(s32 n) const {
    const uTopViewGUIImpl* panel = getPanel(n);
    return panel != nullptr ? panel->mSeq : -1;
}

void uTopViewGUI::setFrame(f32 frame, s32 n) {
    if (uTopViewGUIImpl* panel = getPanel(n)) panel->setFrame(frame);
}

f32 uTopViewGUI::getFrame(s32 n) const {
    const uTopViewGUIImpl* panel = getPanel(n);
    return panel != nullptr ? panel->getFrame() : 0.0f;
}

void uTopViewGUI::setSpeed(f32 speed, s32 n) {
    if (uTopViewGUIImpl* panel = getPanel(n)) panel->setSpeed(speed);
}

void uTopViewGUI::setColor(const KxVector4& colour, s32 n) {
    uTopViewGUIImpl* panel = getPanel(n);
    if (panel == nullptr || !panel->isShown() || panel->mpInstNull == nullptr) return;
    panel->mpInstNull->setColorScale(KxVector4{colour.x, colour.y, colour.z, colour.w * panel->mAlpha});
}

s32 uTopViewGUI::getFirstEntryState() const {
    const uTopViewGUIImpl* panel = getPanel(0);
    return panel != nullptr ? s32(panel->mMode) : s32(uTopViewGUIImpl::MODE_NONE);
}

// ---- Save record ----

void uTopViewGUI::storeToSave(u8* record) const {
    std::memset(record, 0, RECORD_BYTES);
    if (const uTopViewGUIImpl* panel = getPanel(0)) {
        record[kTopViewModeAt] = u8(panel->mMode);
        record[kTopViewModeAt + 1] = u8(panel->mRow);
        record[kTopViewModeAt + 2] = u8(panel->mSeq);
        record[kTopViewModeAt + 3] = panel->mPlayType;
        std::memcpy(record + kTopViewPanAt, panel->mSaveMirror, kTopViewMirrorFirst);
        std::memcpy(record + kTopViewMirrorRestAt, panel->mSaveMirror + kTopViewMirrorFirst,
                    RECORD_BYTES - kTopViewMirrorRestAt);
    }
    nSaveBlock::writeU32(record, kTopViewPanAt, u32(mPan.mKind));
    writeTopViewFloat(record, 16, mPan.mStart.x);
    writeTopViewFloat(record, 20, mPan.mStart.y);
    writeTopViewFloat(record, 24, mPan.mEnd.x);
    writeTopViewFloat(record, 28, mPan.mEnd.y);
    writeTopViewEnds(record, 32, mPan.mDuration);
    nSaveBlock::writeU32(record, kTopViewFadeAt, u32(mFade.mKind));
    writeTopViewFloat(record, 64, mFade.mStart);
    writeTopViewFloat(record, 68, mFade.mEnd);
    writeTopViewEnds(record, 72, mFade.mDuration);
}

void uTopViewGUI::loadFromSave(const u8* record) {
    uTopViewGUIImpl* panel = getPanel(0);
    if (panel != nullptr) {
        std::memcpy(panel->mSaveMirror, record + kTopViewPanAt, kTopViewMirrorFirst);
        std::memcpy(panel->mSaveMirror + kTopViewMirrorFirst, record + kTopViewMirrorRestAt,
                    RECORD_BYTES - kTopViewMirrorRestAt);
        const s8 mode = s8(record[kTopViewModeAt]);
        const s8 row = s8(record[kTopViewModeAt + 1]);
        const s8 sequence = s8(record[kTopViewModeAt + 2]);
        const u8 playType = record[kTopViewModeAt + 3];
        panel->mMode = mode >= uTopViewGUIImpl::MODE_NONE && mode <= uTopViewGUIImpl::MODE_BIG ? mode : s8(uTopViewGUIImpl::MODE_NONE);
        if (panel->mMode == uTopViewGUIImpl::MODE_DEMO && row >= 0 && playType <= uTopViewGUIImpl::STILL_LAST &&
            sequence >= 0 && panel->showDemo(row, sequence, playType) && panel->mpInstDemo != nullptr) {
            const bool atStart = playType == uTopViewGUIImpl::PLAY_BACKWARD || playType == uTopViewGUIImpl::STILL_FIRST;
            const u32 length = panel->mpInstDemo->getSequenceLength();
            panel->setFrame(atStart || length == 0 ? 0.0f : f32(length - 1));
            panel->setSpeed(playType == uTopViewGUIImpl::PLAY_FORWARD ? 1.0f : 0.0f);
        } else if (panel->mMode == uTopViewGUIImpl::MODE_SCROLL && row >= 0) {
            panel->showScroll(row);
        } else if (panel->mMode == uTopViewGUIImpl::MODE_BIG && row >= 0 && row < PICTURE_ROWS) {
            panel->showBig(row);
        }
    }
    mPan.mKind = easeOrLinear(nSaveBlock::readU32(record, kTopViewPanAt));
    mPan.mStart = KxVector2{panPlaceOf(record, 16), panPlaceOf(record, 20)};
    mPan.mEnd = KxVector2{panPlaceOf(record, 24), panPlaceOf(record, 28)};
    mPan.mTime = mPan.mDuration = readTopViewDuration(record, 32);
    mFade.mKind = easeOrLinear(nSaveBlock::readU32(record, kTopViewFadeAt));
    mFade.mStart = std::clamp(finiteOrZero(readTopViewFloat(record, 64)), 0.0f, 1.0f);
    mFade.mEnd = std::clamp(finiteOrZero(readTopViewFloat(record, 68)), 0.0f, 1.0f);
    mFade.mTime = mFade.mDuration = readTopViewDuration(record, 72);
}
