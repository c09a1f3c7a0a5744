#include "game/gui/framework/uMsgWndGUI.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/InvestigationRecordGUIs.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppEffect.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uMsgWndGUI, uAppGUI, 0);

namespace {

constexpr const char* LAYOUT = "UI\\0_system\\01_window\\sys_msg";
constexpr u32 STATUS_CAPTION_OFF = 1;
constexpr u32 STATUS_BACKLOG = 4;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 TALK_CHAR_GUI = 46;
constexpr s32 NO_CHANGE = 30;
// The marker's sequence table ends at ten statements.
constexpr u32 MARKER_LAST = 10;
constexpr u32 SEQ_NO_NAME = 1;
constexpr u32 SEQ_NAMED = 1000000;
constexpr u32 SEQ_SECOND_PLAIN = 1000001;
constexpr u32 SEQ_FLASH = 1;
// The no-name ids of sets 1 and 2; the last is the narration.
constexpr s32 NO_NAME_IDS[2][5] = {{68, 69, 72, 73, 74}, {49, 50, 53, 54, 55}};
constexpr f32 FADE_PER_FRAME = 0.25f;
constexpr u32 PRIORITY[2] = {221, 500};

// Record offsets.
constexpr u32 AT_ROUTINE = 0;
constexpr u32 AT_STYLE = 4;
constexpr u32 AT_ALPHA = 8;
constexpr u32 AT_NAME_TAG = 12;
constexpr u32 AT_NEXT_ICON = 28;
constexpr u32 AT_CAPTION = 36;
constexpr u32 AT_BASE = 48;
constexpr u32 AT_ZERO = 60;
constexpr u32 AT_MARKER = 64;
constexpr u32 AT_TEXT = 65;

bool isStorySet() {
    const s32 set = sLauncher::currentEpisodeSet();
    return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK;
}
bool testStatus(u32 bit) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && (scenario->mStatus >> bit & 1u) != 0;
}
bool isFlagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}
template <class T>
T* guiOf(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return unit != nullptr && unit->isKindOf(&T::DTI) ? static_cast<T*>(unit) : nullptr;
}
s32 subPanelState() {
    const uSubPanelCtrlGUI* panel = guiOf<uSubPanelCtrlGUI>(SUB_PANEL_GUI);
    return panel != nullptr ? panel->mState : -1;
}
cGUIInstAnimation* asAnimation(cGUIInstance* instance) {
    return instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI) ? static_cast<cGUIInstAnimation*>(instance)
                                                                             : nullptr;
}
template <class T>
T* refOf(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return unit != nullptr && unit->isKindOf(&T::DTI) ? static_cast<T*>(unit) : nullptr;
}
void putWord(u8* record, u32 at, u32 value) { std::memcpy(record + at, &value, sizeof value); }
u32 wordAt(const u8* record, u32 at) {
    u32 value = 0;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}
f32 floatAt(const u8* record, u32 at) {
    f32 value = 0.0f;
    std::memcpy(&value, record + at, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

uMsgWndGUI::uMsgWndGUI(s32 variant) : uAppGUI(LAYOUT), mVariant(variant == 1 ? 1 : 0) {
    setPriority(PRIORITY[mVariant]);
    if (const sGUI* gui = sGUI::getInstance(); gui != nullptr && gui->getLanguage(0) != 0) mMarkerPos[0] = 695.0f;
}

void uMsgWndGUI::attachChildren(uNameTagGUI* tag, uNextIconGUI* icon, uMsgCaptionGUI* caption) {
    mpNameTag.set(tag);
    mpNextIcon.set(icon);
    mpCaption.set(mVariant == 0 ? caption : nullptr);
}

uNameTagGUI* uMsgWndGUI::getNameTag() const { return refOf<uNameTagGUI>(mpNameTag); }
uNextIconGUI* uMsgWndGUI::getNextIcon() const { return refOf<uNextIconGUI>(mpNextIcon); }
uMsgCaptionGUI* uMsgWndGUI::getCaption() const { return refOf<uMsgCaptionGUI>(mpCaption); }

void uMsgWndGUI::init() {
    uAppGUI::init();
    cGUIInstAnimation* main = asAnimation(findInstance("i_window"));
    cGUIInstAnimation* second = asAnimation(findInstance("i_sub_window"));
    mpInstAnim = mVariant == 0 ? main : second;
    if (cGUIInstAnimation* other = mVariant == 0 ? second : main) other->setSequenceId(SEQ_HIDDEN);
    if (mpInstAnim != nullptr && mVariant == 1) mpInstAnim->setSequenceId(SEQ_HIDDEN);
    mpInstTestimony = asAnimation(findInstance("i_testimony"));
    mpInstFlash = asAnimation(findInstance("i_flash"));
    if (mpInstTestimony != nullptr) mpInstTestimony->setSequenceId(SEQ_HIDDEN);
    if (mpInstFlash != nullptr) uAppGUI::setInstanceSequence(mpInstFlash, SEQ_HIDDEN);
}

// ---- Speaker, caption and style ----

void uMsgWndGUI::setSpeaker(s32 id) {
    if (id == NO_CHANGE) return;
    setNameTag(id);
    setRoutine(RNO_CAPTION_EFFECT);
    uMsgCaptionGUI* caption = getCaption();
    if (caption == nullptr) return;
    const s32 set = sLauncher::currentEpisodeSet();
    const s32 lastHidden = set == sLauncher::EPISODE_VX ? 2 : set == sLauncher::EPISODE_QK ? 3 : -1;
    const s32 panel = subPanelState();
    if ((id >= 0 && id <= lastHidden) || testStatus(STATUS_CAPTION_OFF) || panel == 7 || panel == 8 ||
        (isStorySet() && isFlagSet(0, 40))) {
        caption->setShown(false);
        return;
    }
    caption->setText(id);
    caption->setShown(true);
    caption->setTopPosition(false);
}

void uMsgWndGUI::refreshCaption() {
    setRoutine(RNO_CAPTION_EFFECT);
    if (uMsgCaptionGUI* caption = getCaption()) caption->setText(caption->mCaptionId);
}

void uMsgWndGUI::setCaptionText(s32 id) {
    if (uMsgCaptionGUI* caption = getCaption()) caption->setText(id);
}

bool uMsgWndGUI::isNoNameId(s32 id) const {
    const s32 set = sLauncher::currentEpisodeSet();
    for (s32 noName : NO_NAME_IDS[set == sLauncher::EPISODE_QK ? 1 : 0])
        if (id == noName) return true;
    return false;
}

void uMsgWndGUI::applyStyle() {
    uNameTagGUI* tag = getNameTag();
    if (!isStorySet() || tag == nullptr) return;
    const bool noName = isNoNameId(tag->mNameTagID);
    if (mVariant == 0) {
        applyMainStyle(noName);
        tag->setShown(!noName);
    } else {
        applySecondStyle(tag->mNameTagID, noName);
    }
}

void uMsgWndGUI::applyMainStyle(bool noName) {
    if (mpInstAnim == nullptr) return;
    if (noName)
        uAppGUI::setInstanceSequence(mpInstAnim, SEQ_NO_NAME);
    else
        switchWindow(SEQ_NAMED);
}

void uMsgWndGUI::applySecondStyle(s32 id, bool noName) {
    if (mpInstAnim == nullptr) return;
    const s32 panel = subPanelState();
    const bool plain = panel == 15 || panel == 3;
    if (noName) {
        const s32 narration = NO_NAME_IDS[sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK ? 1 : 0][4];
        playWindow(plain || panel == 28 || panel == 27 || id == narration ? SEQ_SECOND_PLAIN : SEQ_HIDDEN);
        return;
    }
    const uTalkCharGUI* talk = guiOf<uTalkCharGUI>(TALK_CHAR_GUI);
    const s32 slot = talk != nullptr ? talk->getHighlightedSlot() : -1;
    switchWindow(slot == 0 ? 1000014 : slot == 1 ? 1000013 : plain ? SEQ_SECOND_PLAIN : SEQ_HIDDEN);
}

// Switches only when another sequence stands, so a running one goes on.
void uMsgWndGUI::switchWindow(u32 sequence) {
    if (mpInstAnim != nullptr && mpInstAnim->getSequenceId() != sequence) mpInstAnim->setSequenceId(sequence);
}

void uMsgWndGUI::restartStyle() {
    setStyle(STYLE_RESTYLE);
    if (uNameTagGUI* tag = getNameTag()) tag->setStyleState(uNameTagGUI::STYLE_RESTYLING);
}

void uMsgWndGUI::hideInstantly() {
    const s32 set = sLauncher::currentEpisodeSet();
    if (uNameTagGUI* tag = getNameTag(); tag != nullptr && isStorySet()) tag->setName(set == sLauncher::EPISODE_VX ? 68 : 49);
    setStyle(STYLE_CLOSED);
    if (mpInstAnim == nullptr) return;
    uAppGUI::setInstanceSequence(mpInstAnim, SEQ_HIDDEN);
    mpInstAnim->setFrame(9999.0f, true);
}

void uMsgWndGUI::flash() {
    if (mpInstFlash == nullptr) return;
    setRoutine(RNO_FLASHING);
    uAppGUI::setInstanceSequence(mpInstFlash, SEQ_FLASH);
}

void uMsgWndGUI::setTestimonyMarker(bool shown) {
    mMarkerShown = shown ? 1 : 0;
    if (mpInstTestimony == nullptr) return;
    if (!shown || mVariant != 0) {
        mpInstTestimony->setSequenceId(SEQ_HIDDEN);
        return;
    }
    const sScenario* scenario = sScenario::getCurrent();
    u32 count = scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI)
                    ? static_cast<const nQK::sScenario*>(scenario)->getStatementCount()
                    : 0;
    if (count > MARKER_LAST) count = MARKER_LAST;
    mpInstTestimony->setSequenceId(count <= 1 ? 1000003 : 1000002 + count);
    mpInstTestimony->setPosX(mMarkerPos[0] - 20.0f * f32(count));
    mpInstTestimony->setPosY(mMarkerPos[1]);
}

// ---- Opening and closing ----

void uMsgWndGUI::open(bool instant) {
    if (instant) {
        mAlphaScale = 1.0f;
        setRoutine(RNO_IDLE);
    } else {
        setRoutine(RNO_OPENING);
    }
    if (const uMsgCaptionGUI* caption = getCaption(); caption != nullptr && !caption->isShownFlag()) mTextShown = 1;
}

void uMsgWndGUI::close(bool instant) {
    if (instant) {
        setRoutine(RNO_IDLE);
        mAlphaScale = 0.0f;
    } else {
        setRoutine(RNO_CLOSING);
    }
}

bool uMsgWndGUI::isSteady() const {
    const u8 routine = getRoutine(), style = getStyle();
    return routine > RNO_CLOSING && mAlphaScale >= 1.0f && style != STYLE_CLOSING && style != STYLE_CLOSE_WAIT;
}

bool uMsgWndGUI::isChanging() const {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return false;
    const u8 style = getStyle();
    const bool settled = style == STYLE_FOLLOW || style == STYLE_HELD || (set == sLauncher::EPISODE_QK && style == STYLE_CLOSED);
    const uNameTagGUI* tag = getNameTag();
    return !(getRoutine() == RNO_IDLE && settled && (tag == nullptr || !tag->isChanging()));
}

// ---- The frame ----

void uMsgWndGUI::move() {
    if (isStorySet() && testStatus(STATUS_BACKLOG)) return;
    uAppGUI::move();
    stepLeastForm();
    stepRoutine();
    stepStyle();
    if (mpInstAnim != nullptr) mpInstAnim->setColorScale(KxVector4{1.0f, 1.0f, 1.0f, mAlphaScale});
    if (sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK && mAlphaScale <= 0.0f && isClosing()) setStyle(STYLE_FOLLOW);
    if (uNextIconGUI* icon = getNextIcon()) icon->mAlpha = mAlphaScale;
    placeWindow();
}

void uMsgWndGUI::stepLeastForm() {
    if (mNameTagBusyFrames > 0) --mNameTagBusyFrames;
    if (mSubState != OPENING && !isHiding()) return;
    if (++mFrames < mFadeFrames) return;
    mFrames = 0;
    mSubState = mSubState == OPENING ? SHOWN : mHideTarget;
}

void uMsgWndGUI::stepRoutine() {
    switch (getRoutine()) {
        case RNO_NEW: setRoutine(RNO_IDLE); break;
        case RNO_OPENING:
            mAlphaScale += mDeltaTime * FADE_PER_FRAME;
            if (mAlphaScale > 1.0f) {
                mAlphaScale = 1.0f;
                setRoutine(RNO_IDLE);
            } else if (mAlphaScale > 0.5f) {
                mTextShown = 1;
            }
            break;
        case RNO_CLOSING:
            mAlphaScale -= mDeltaTime * FADE_PER_FRAME;
            if (mAlphaScale < 0.0f) {
                mAlphaScale = 0.0f;
                setRoutine(RNO_IDLE);
            } else if (mAlphaScale < 0.5f) {
                mTextShown = 0;
            }
            break;
        case RNO_CAPTION_EFFECT:
        case RNO_WINDOW_EFFECT:
            playWindow(getRoutine() == RNO_CAPTION_EFFECT ? SEQ_CAPTION_EFFECT : SEQ_WINDOW_EFFECT);
            mBaseCoord[1] = 0.0f;
            setRoutine(RNO_IDLE);
            break;
        case RNO_FLASHING:
            // Without a flash instance there is nothing to wait for.
            if (mpInstFlash != nullptr && !mpInstFlash->isFinished()) break;
            if (mpInstFlash != nullptr) uAppGUI::setInstanceSequence(mpInstFlash, SEQ_HIDDEN);
            setRoutine(RNO_IDLE);
            break;
        default: break;
    }
}

void uMsgWndGUI::stepStyle() {
    switch (getStyle()) {
        case STYLE_NEW: setStyle(STYLE_FOLLOW); break;
        case STYLE_PICTURE:
            if (!isWindowFinished()) break;
            playWindow(SEQ_PICTURE);
            setStyle(STYLE_HELD);
            break;
        case STYLE_RESTYLE:
            if (!isWindowFinished()) break;
            applyStyle();
            setStyle(STYLE_FOLLOW);
            break;
        case STYLE_FOLLOW: applyStyle(); break;
        case STYLE_HELD:
            if (mpInstAnim != nullptr && mpInstAnim->getSequenceId() != SEQ_PICTURE) playWindow(SEQ_PICTURE);
            break;
        case STYLE_CLOSING:
            if (getRoutine() == RNO_OPENING) break;
            playWindow(SEQ_HIDDEN);
            setStyle(STYLE_CLOSE_WAIT);
            [[fallthrough]];
        case STYLE_CLOSE_WAIT:
            if (isWindowFinished()) setStyle(STYLE_CLOSED);
            break;
        default: break;
    }
}

// A missing window instance counts as finished, so no wait lasts for ever.
bool uMsgWndGUI::isWindowFinished() const { return mpInstAnim == nullptr || mpInstAnim->isFinished(); }

void uMsgWndGUI::playWindow(u32 sequence) {
    if (mpInstAnim != nullptr) mpInstAnim->setSequenceId(sequence);
}

void uMsgWndGUI::placeWindow() {
    if (mpInstAnim == nullptr) return;
    const sAppEffect* effects = sAppEffect::getInstance();
    const KxVector3 quake = effects != nullptr ? effects->getQuakeOffset(u32(mVariant)) : KxVector3{};
    const f32* base = mVariant == 0 ? mBasePos : mSubBasePos;
    mpInstAnim->setPosX(base[0] + quake.x);
    mpInstAnim->setPosY(base[1] + quake.y);
}

// ---- The save slot ----

void uMsgWndGUI::storeState(u8* record) const {
    putWord(record, AT_ROUTINE, getRoutine());
    putWord(record, AT_STYLE, getStyle());
    std::memcpy(record + AT_ALPHA, &mAlphaScale, sizeof mAlphaScale);
    if (const uNameTagGUI* tag = getNameTag()) tag->storeState(record + AT_NAME_TAG);
    if (const uNextIconGUI* icon = getNextIcon()) icon->storeState(record + AT_NEXT_ICON);
    if (const uMsgCaptionGUI* caption = getCaption()) caption->storeState(record + AT_CAPTION);
    std::memcpy(record + AT_BASE, mBaseCoord, sizeof mBaseCoord);
    putWord(record, AT_ZERO, 0);
    record[AT_MARKER] = mMarkerShown;
    record[AT_TEXT] = mTextShown;
}

void uMsgWndGUI::restoreState(const u8* record) {
    const f32 alpha = floatAt(record, AT_ALPHA);
    mAlphaScale = std::fmin(std::fmax(alpha, 0.0f), 1.0f);
    const u8 routine = u8(wordAt(record, AT_ROUTINE)), style = u8(wordAt(record, AT_STYLE));
    setRoutine(routine <= RNO_FLASHING ? routine : u8(RNO_IDLE));
    setStyle(style <= STYLE_CLOSED ? style : u8(STYLE_FOLLOW));
    mTextShown = record[AT_TEXT] != 0 ? 1 : 0;
    if (getStyle() == STYLE_CLOSED && mpInstAnim != nullptr) {
        mpInstAnim->setSequenceId(SEQ_HIDDEN);
        mpInstAnim->setFrame(9999.0f, true);
    }
    if (uNameTagGUI* tag = getNameTag()) tag->restoreState(record + AT_NAME_TAG);
    if (uNextIconGUI* icon = getNextIcon()) icon->restoreState(record + AT_NEXT_ICON);
    if (uMsgCaptionGUI* caption = getCaption()) caption->restoreState(record + AT_CAPTION);
    for (u32 i = 0; i < 3; ++i) mBaseCoord[i] = floatAt(record, AT_BASE + 4 * i);
    setTestimonyMarker(record[AT_MARKER] != 0);
}

// ---- The players' older calls ----

void uMsgWndGUI::show(bool atOnce) {
    ++mOpens;
    if (atOnce) ++mQuickOpens;
    mFrames = 0;
    mSubState = atOnce || mFadeFrames <= 0 ? SHOWN : OPENING;
    open(atOnce);
}

void uMsgWndGUI::hide(bool atOnce, s32 mode) {
    mHideTarget = mode == 1 ? JUDGE_CLOSED : CLOSED;
    mFrames = 0;
    mSubState = atOnce || mFadeFrames <= 0 ? mHideTarget : HIDING;
    close(atOnce);
}

void uMsgWndGUI::setNameTag(s32 nameId) {
    if (nameId == mNameId) return;
    mNameId = nameId;
    mNameTagVisible = true;
    mNameTagBusyFrames = mFadeFrames;
}

void uMsgWndGUI::hideNameTag(s32 noSpeakerNameId) {
    mNameId = noSpeakerNameId;
    mNameTagVisible = false;
}

void uMsgWndGUI::changeName(s32 nameId, bool animated) {
    if (nameId == mNameId) return;
    mNameId = nameId;
    mNameTagVisible = true;
    if (animated) mNameTagBusyFrames = mFadeFrames;
}
