#include "game/gui/pairreasoning/uTogetherGUIs.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/pairreasoning/PairReasoningGUIHelpers.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjMessage.h"

KX_DEFINE_CLASS(uTogetherBalloonGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherCaptionGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherEvidenceGUI, uAppGUI, 0);

const uTogetherBalloonGUI::KindSequences uTogetherBalloonGUI::KIND_SEQUENCES[KIND_NUM] = {
    {1000002, 1000001, 1000003}, {1000005, 1000004, 1000006}, {1000065, 1000064, 1000066}, {1000068, 1000067, 1000069}};
const u32 uTogetherCaptionGUI::SHOW_SEQUENCES[2] = {SEQUENCE_FIRST, SEQUENCE_SECOND};

namespace {


constexpr u32 kDrawViewScreen = 1;
constexpr f32 kWidthUnit = 0.0025f, kHeightUnit = 0.004166667f;
// The caption shows in sub-panel states 2 and 3 only when the text is not on.
constexpr s32 kCaptionStatePlain = 2, kCaptionStateAfterCheck = 3;
constexpr u8 kTextSettingHides = 1;

bool isKind(s32 kind) { return kind >= 0 && kind < uTogetherBalloonGUI::KIND_NUM; }

f32 readFloat(const u8* record, u32 offset) {
    f32 value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
s32 readInt(const u8* record, u32 offset) {
    s32 value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
void writeWord(u8* record, u32 offset, const void* value) { std::memcpy(record + offset, value, 4); }

s32 captionSubPanelState() {
    const sAppGUI* gui = sAppGUI::getInstance();
    const uSubPanelCtrlGUI* panel = gui != nullptr ? kxCast<uSubPanelCtrlGUI>(gui->peekSubPanelCtrlGUI()) : nullptr;
    return panel != nullptr ? panel->mState : -1;
}

}  // namespace

// ---- The balloon ----

uTogetherBalloonGUI::uTogetherBalloonGUI() : uAppGUI(LAYOUT) {}

void uTogetherBalloonGUI::init() {
    reload(true);
    mpBalloon = kxCast<cGUIInstAnimation>(findInstance("i_balloon"));
    if (mpBalloon == nullptr) return;
    mpNull = kxCast<cGUIInstNull>(findInstance("Null"));
    if (mpNull == nullptr) return;
    setInstanceSequence(mpBalloon, SEQUENCE_OFF);
    mBalloonKind = KIND_NONE;
    mpNull->setDrawPass(0);
    mpNull->setDepthState(3);
    setDrawView(kDrawViewScreen);
    setShown(false);
}

void uTogetherBalloonGUI::move() {
    if (mRoutine != nullptr) (this->*mRoutine)();
    uAppGUI::move();
}

void uTogetherBalloonGUI::open(s32 kind, f32 x, f32 y, f32 z) {
    if (!isKind(kind)) return;
    setInstanceSequence(mpBalloon, KIND_SEQUENCES[kind].mAppear);
    setShown(true);
    mBalloonKind = kind;
    const sAppCamera* cameras = sAppCamera::getInstance();
    const KxRect view = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    const s32 width = view.right - view.left, height = view.bottom - view.top;
    fitViewToRect(view);
    const KxVector2 scale = getResolutionAdjustFactor(mpNull != nullptr ? mpNull->getResolutionAdjust() : 0);
    // A scale of 0 leaves the units as they are.
    const f32 sx = scale.x != 0.0f ? scale.x : 1.0f, sy = scale.y != 0.0f ? scale.y : 1.0f;
    mBalloonPos[0] = f32(width) * kWidthUnit / sx * x;
    mBalloonPos[1] = f32(height) * kHeightUnit / sy * y;
    mBalloonPos[2] = z;
    mBalloonPos[3] = 0.0f;
    place();
    mRoutine = &uTogetherBalloonGUI::waitSequence;
}

void uTogetherBalloonGUI::close() {
    if (!isKind(mBalloonKind)) return;
    setInstanceSequence(mpBalloon, KIND_SEQUENCES[mBalloonKind].mClose);
    setShown(true);
    mRoutine = &uTogetherBalloonGUI::waitSequence;
}

bool uTogetherBalloonGUI::isBusy() const { return mpBalloon != nullptr && !mpBalloon->isFinished(); }

void uTogetherBalloonGUI::waitSequence() {
    if (isBusy()) return;
    const u32 sequence = mpBalloon != nullptr ? mpBalloon->getSequenceId() : SEQUENCE_OFF;
    for (s32 kind = 0; kind < KIND_NUM; ++kind) {
        if (sequence == KIND_SEQUENCES[kind].mAppear) {
            setInstanceSequence(mpBalloon, KIND_SEQUENCES[kind].mRest);
        } else if (sequence == KIND_SEQUENCES[kind].mClose) {
            setInstanceSequence(mpBalloon, SEQUENCE_OFF);
            setShown(false);
            mBalloonKind = KIND_NONE;
        }
    }
    mRoutine = nullptr;
}

void uTogetherBalloonGUI::place() {
    if (mpNull == nullptr) return;
    mpNull->setPosX(mBalloonPos[0]);
    mpNull->setPosY(mBalloonPos[1]);
    mpNull->setPosZ(mBalloonPos[2]);
}

void uTogetherBalloonGUI::store(u8* record) const {
    writeWord(record, 0, &mBalloonKind);
    for (u32 i = 0; i < 3; ++i) writeWord(record, 16 + 4 * i, &mBalloonPos[i]);
    const u32 zero = 0;
    writeWord(record, 28, &zero);
}

void uTogetherBalloonGUI::restore(const u8* record) {
    const s32 kind = readInt(record, 0);
    if (kind < KIND_NONE || kind >= KIND_NUM) return;
    mBalloonKind = kind;
    if (isKind(kind)) {
        setInstanceSequence(mpBalloon, KIND_SEQUENCES[kind].mRest);
        setShown(true);
    } else {
        setInstanceSequence(mpBalloon, SEQUENCE_OFF);
        setShown(false);
    }
    for (u32 i = 0; i < 3; ++i) {
        const f32 v = readFloat(record, 16 + 4 * i);
        mBalloonPos[i] = std::isfinite(v) ? v : 0.0f;
    }
    mBalloonPos[3] = 0.0f;
    place();
}

// ---- The caption ----

uTogetherCaptionGUI::uTogetherCaptionGUI() : uAppGUI(LAYOUT) {}

void uTogetherCaptionGUI::init() {
    reload(true);
    mpCaption = kxCast<cGUIInstAnimation>(findInstance("i_caption"));
    if (mpCaption == nullptr) return;
    setInstanceSequence(mpCaption, SEQUENCE_OFF);
    setPriority(PRIORITY);
    setDrawView(kDrawViewScreen);
    setShown(false);
}

bool uTogetherCaptionGUI::hiddenNow() const {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario != nullptr && scenario->isCaptionHidden()) return true;
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mTextSetting == kTextSettingHides) {
        const s32 state = captionSubPanelState();
        if (state == kCaptionStatePlain || state == kCaptionStateAfterCheck || mHideWithText != 0) return true;
    }
    const uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance();
    return nPairReasoningGUI::setQK() && dial != nullptr && dial->isRno1();
}

void uTogetherCaptionGUI::draw(cDraw& draw) {
    if (hiddenNow()) return;
    uAppGUI::draw(draw);
}

void uTogetherCaptionGUI::play(u32 sequence) { setInstanceSequence(mpCaption, sequence); }

void uTogetherCaptionGUI::setSpeed(f32 speed) {
    if (mpCaption != nullptr) mpCaption->setSpeed(speed);
}

u32 uTogetherCaptionGUI::getSequence() const { return mpCaption != nullptr ? mpCaption->getSequenceId() : SEQUENCE_OFF; }
f32 uTogetherCaptionGUI::getSpeed() const { return mpCaption != nullptr ? mpCaption->getSpeed() : 1.0f; }

void uTogetherCaptionGUI::show(s32 index) {
    if (index < 0 || index > 1) return;
    play(SHOW_SEQUENCES[index]);
    setSpeed(1.0f);
    setShown(true);
}

void uTogetherCaptionGUI::showFirstForm() {
    play(SEQUENCE_FIRST);
    setSpeed(1.0f);
    setShown(true);
}

void uTogetherCaptionGUI::showStill() {
    play(SEQUENCE_FIRST);
    if (mpCaption != nullptr) mpCaption->setFrame(0.0f, true);
    setSpeed(0.0f);
    setShown(true);
}

void uTogetherCaptionGUI::playSecondForm() { play(SEQUENCE_SECOND); }
void uTogetherCaptionGUI::playThirdForm() { play(SEQUENCE_THIRD); }

void uTogetherCaptionGUI::hide() {
    play(SEQUENCE_OFF);
    setSpeed(1.0f);
    setShown(false);
}

void uTogetherCaptionGUI::storeQK(u8* record) const {
    const s32 sequence = s32(getSequence());
    const f32 speed = getSpeed();
    writeWord(record, 0, &sequence);
    writeWord(record, 4, &speed);
    record[8] = isShown() ? 1 : 0;
}

// A speed that is not finite would stop the caption's clock for good: the
// current one stays.
void uTogetherCaptionGUI::restoreQK(const u8* record) {
    if (record[8] > 1) return;
    play(u32(readInt(record, 0)));
    const f32 speed = readFloat(record, 4);
    if (std::isfinite(speed)) setSpeed(speed);
    setShown(record[8] != 0);
}

void uTogetherCaptionGUI::storeVX(u8* record) const {
    const s32 sequence = s32(getSequence());
    writeWord(record, 0, &sequence);
    record[4] = isShown() ? 1 : 0;
}

void uTogetherCaptionGUI::restoreVX(const u8* record) {
    if (record[4] > 1) return;
    play(u32(readInt(record, 0)));
    setShown(record[4] != 0);
}

// ---- The evidence GUI ----

uTogetherEvidenceGUI::uTogetherEvidenceGUI() : uAppGUI(LAYOUT) {}

uTogetherEvidenceGUI::~uTogetherEvidenceGUI() { nAppMessageFile::release(mpEvidenceNameMsg); }

void uTogetherEvidenceGUI::init() {
    reload(true);
    mpCursor = kxCast<cGUIInstAnimation>(findInstance("i_cursor"));
    if (mpCursor == nullptr) return;
    mpNullPos = kxCast<cGUIInstNull>(findInstance("Null_Pos"));
    if (mpNullPos == nullptr) return;
    mpNull = kxCast<cGUIInstNull>(findInstance("Null"));
    if (mpNull == nullptr) return;
    mpFindText = kxCast<cGUIObjMessage>(findChild(mpCursor, "m_find_jpn"));
    if (mpEvidenceNameMsg == nullptr) mpEvidenceNameMsg = nAppMessageFile::loadLocalised(NAMES);
    setInstanceSequence(mpCursor, uTogetherBalloonGUI::SEQUENCE_OFF);
    setShown(false);
}
