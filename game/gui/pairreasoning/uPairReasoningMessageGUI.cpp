#include "game/gui/pairreasoning/uPairReasoningMessageGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/pairreasoning/PairReasoningGUIHelpers.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(cGUIObjDemoMessage, cGUIObjMessage, 0);
KX_DEFINE_CLASS(uPairReasoningMessageGUI, uAppGUI, 0);

namespace {

using nPairReasoningGUI::requestSe;
using nPairReasoningGUI::setQK;

constexpr s32 kSeShow = 2, kSeClose = 1;
// The flash of a line that closes with one.
constexpr u32 kCloseFlash = 1;
constexpr u32 kLineFlagType = 0;
constexpr s32 kWindowFlag = 36;
constexpr u32 kMsgWndGUI = 0;
constexpr f32 kShortestMoveVX = 4.0f;

// The frame of the last key of the flow state "Event00"; false without one.
bool eventStateEnd(const rGUI* layout, u32& end) {
    const nGUI::Header* header = layout != nullptr ? layout->getHeader() : nullptr;
    if (header == nullptr || header->mpFlows == nullptr) return false;
    for (u32 i = 0; i < header->mFlowCount; ++i) {
        const nGUI::FlowRecord& flow = header->mpFlows[i];
        if (flow.mKind != nGUI::FlowRecord::STATE || flow.mpName == nullptr || std::strcmp(flow.mpName, "Event00") != 0)
            continue;
        if (header->mpStates == nullptr || flow.mStateIndex >= header->mStateCount) return false;
        const nGUI::State& state = header->mpStates[flow.mStateIndex];
        end = state.mEndTime;
        const u64 last = u64(state.mFirstTrack) + state.mTrackCount;
        if (state.mTrackCount == 0 || header->mpKeyed == nullptr || last > header->mKeyedCount) return true;
        const nGUI::KeyedParam& track = header->mpKeyed[last - 1];
        if (track.mKeyCount > 0 && track.mpKeys != nullptr) end = track.mpKeys[track.mKeyCount - 1].getFrame();
        return true;
    }
    return false;
}

uMsgWndGUI* messageWindow() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uMsgWndGUI>(gui->peekGUI(kMsgWndGUI)) : nullptr;
}

}  // namespace

uPairReasoningMessageGUI::uPairReasoningMessageGUI() : uAppGUI(LAYOUT) { setShown(false); }

// The parts' objects exist once the layout has played its start, so the
// set-up plays it and stops.
void uPairReasoningMessageGUI::init() {
    reload(true);
    setPriority(PRIORITY);
    setShown(false);
    mEventEnd = EVENT_END_DEFAULT;
    eventStateEnd(getLayout(), mEventEnd);
    findParts();
    setPlay(false);
    setText(mText);
    liftForFontSize();
}

void uPairReasoningMessageGUI::findParts() {
    mpNull = kxCast<cGUIInstNull>(findInstance("Null"));
    mpFont = kxCast<cGUIInstAnimation>(findInstance("i_font"));
    if (mpFont == nullptr) return;
    setInstanceSequence(mpFont, SEQUENCE_FONT);
    mpFlash = kxCast<cGUIInstAnimation>(findInstance("i_flash"));
    if (mpFlash != nullptr) {
        setInstanceSequence(mpFlash, SEQUENCE_FONT);
        mpFlash->setVisible(false);
    }
    mpTextNull = kxCast<cGUIObjNull>(findChild(mpFont, "Null"));
    cGUIObjRoot* root = mpFont->getRootObject();
    mpFontRoot = root != nullptr ? kxCast<cGUIObjChildAnimationRoot>(root->findById(FONT_ROOT_ID)) : nullptr;
    mpFontText = kxCast<cGUIObjMessage>(findChild(mpFont, "m_font"));
    mpBigFontText = kxCast<cGUIObjMessage>(findChild(mpFont, "m_BigFont"));
}

void uPairReasoningMessageGUI::setText(const char* text) {
    if (text != mText) {
        std::strncpy(mText, text != nullptr ? text : "", TEXT_LIMIT - 1);
        mText[TEXT_LIMIT - 1] = '\0';
    }
    if (mpFontText == nullptr) return;
    for (cGUIObjMessage* object : {mpBigFontText, mpFontText}) {
        if (object == nullptr) continue;
        showMessageText(object, mText);
        object->setVisible(true);
    }
    if (mToOrigin) {
        mMove.mEnd = {0.0f, 0.0f};
        return;
    }
    mpFontText->relayout();
    mMove.mEnd = {mpFontText->getExtentWidth() * 0.5f + mBasePos.x, mBasePos.y};
}

void uPairReasoningMessageGUI::liftForFontSize() {
    if (mpTextNull == nullptr || mpFontText == nullptr || !hasText()) return;
    const f32 lift = -3.0f * f32(mpFontText->getFontSize().height);
    mpTextNull->setPosY(lift);
    if (mpFontRoot != nullptr) mpFontRoot->setPosY(lift);
}

void uPairReasoningMessageGUI::setBasePosFromScreen(f32 x, f32 y) {
    const f32 nullX = mpNull != nullptr ? mpNull->getPosX() : 0.0f;
    const f32 nullY = mpNull != nullptr ? mpNull->getPosY() : 0.0f;
    mBasePos = {x - nullX, y - nullY};
    mMove.mEnd = mBasePos;
}

void uPairReasoningMessageGUI::show() {
    setShown(true);
    setPlay(true);
    if (mpFlash != nullptr) {
        setInstanceSequence(mpFlash, SEQUENCE_OFF);
        mpFlash->setVisible(false);
    }
    uMsgWndGUI* window = messageWindow();
    uMsgCaptionGUI* caption = window != nullptr ? window->getCaption() : nullptr;
    if (caption != nullptr && caption->isShownFlag()) {
        caption->setShown(false);
        const sAppFlag* flags = sAppFlag::getInstance();
        if (flags != nullptr && flags->getFlag(kLineFlagType, kWindowFlag)) window->show(true);
    }
    setText(mText);
    liftForFontSize();
    if (mpFontRoot != nullptr && mpFontText != nullptr) {
        const u32 n = mpFontText->getLineCharCount(0, 0, true);
        mpFontRoot->setChildSequenceId(n == 0   ? u32(SEQUENCE_OFF)
                                       : n <= 4 ? u32(SEQUENCE_FONT)
                                       : n <= 6 ? u32(SEQUENCE_FONT_MIDDLE)
                                                : u32(SEQUENCE_FONT_LONG));
    }
    mRno = (mRno & ~0xFFu) | ROUTINE_SHOWN;
    requestSe(kSeShow);
}

// The end of the appearing animation: the move to the base place starts.
void uPairReasoningMessageGUI::onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) {
    uAppGUI::onObjectEvent(ownerInstanceId, animationId, event);
    if (mpFont == nullptr || ownerInstanceId != mpFont->mId || animationId != mpFont->getAnimationId() || event != 0)
        return;
    const f32 frame = mpFont->getFrame();
    if (mpBigFontText != nullptr) mpBigFontText->setVisible(false);
    if (mpTextNull != nullptr) mMove.mStart = {mpTextNull->getPosX(), mpTextNull->getPosY()};
    mRno = (mRno & ~0xFFu) | ROUTINE_MOVE;
    f32 length = f32(mEventEnd) - frame;
    if (!setQK() && length < kShortestMoveVX) length = kShortestMoveVX;
    if (setQK() && length < 0.0f) length = kShortestMoveVX;
    mMove.mDuration = length;
    mMove.mTime = 0.0f;
}

void uPairReasoningMessageGUI::move() {
    const u32 routine = getRoutine();
    if (routine == ROUTINE_MOVE) {
        if (mpTextNull != nullptr && mMove.mDuration != 0.0f) {
            mMove.mTime += mDeltaTime;
            if (mMove.mTime > mMove.mDuration) mMove.mTime = mMove.mDuration;
            const KxVector2 at = mMove.getValue();
            mpTextNull->setPosX(at.x);
            mpTextNull->setPosY(at.y);
        }
        const bool flashDone = mpFlash == nullptr || mpFlash->isFinished();
        if (mpFont != nullptr && mpFont->isFinished() && flashDone) end();
    } else if (routine == ROUTINE_LEAVE) {
        if (mpFont == nullptr || mpFont->isFinished()) end();
    }
    uAppGUI::move();
}

void uPairReasoningMessageGUI::end() {
    mRno &= ~0xFFu;
    if (mpFont != nullptr) setInstanceSequence(mpFont, SEQUENCE_OFF);
    if (mpFontRoot != nullptr) mpFontRoot->setChildSequenceId(SEQUENCE_OFF);
    setPlay(false);
    setShown(false);
}

void uPairReasoningMessageGUI::close(bool quick, bool flash) {
    const f32 x = mpTextNull != nullptr ? mpTextNull->getPosX() : 0.0f;
    const f32 y = mpTextNull != nullptr ? mpTextNull->getPosY() : 0.0f;
    u32 sequence = SEQUENCE_LEAVE_QUICK;
    if (!quick) {
        requestSe(kSeClose);
        const sAppCamera* cameras = sAppCamera::getInstance();
        const f32 bottom = cameras != nullptr ? f32(cameras->getViewport(0).mRegion.bottom) : 0.0f;
        sequence = flash || x >= bottom ? SEQUENCE_LEAVE_FLASH : SEQUENCE_LEAVE_LEFT;
        if (flash) {
            if (sScenario* scenario = sScenario::getCurrent()) scenario->flashScreen(kCloseFlash);
        }
    }
    if (mpFont != nullptr) setInstanceSequence(mpFont, sequence);
    if (mpFontRoot != nullptr) mpFontRoot->setChildSequenceId(SEQUENCE_OFF);
    if (mpTextNull != nullptr) {
        mpTextNull->setPosX(x);
        mpTextNull->setPosY(y);
    }
    mRno = (mRno & ~0xFFu) | (hasText() ? ROUTINE_LEAVE : ROUTINE_IDLE);
}

bool uPairReasoningMessageGUI::isShowing() const {
    const u32 routine = getRoutine();
    if (routine == ROUTINE_IDLE) return false;
    if (routine == ROUTINE_MOVE && mpFont != nullptr && mpFont->getFrame() >= f32(mEventEnd)) return false;
    return true;
}
