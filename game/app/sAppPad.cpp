#include "game/app/sAppPad.h"

#include "platform/input/VirtualKeys.h"

#include "app/input/sKeyboard.h"
#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/AppKeyTable.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"

KX_DEFINE_CLASS(sAppPad, sPad, 0);
KX_DEFINE_CLASS_NAMED(sAppPad::cPad, "sAppPad::cPad", KxObject, 0);

namespace {

constexpr u32 N = sAppPad::BUTTON_NUM;
constexpr u32 DECIDE = 0x4000;
constexpr u32 CANCEL = 0x2000;

// The pad bits of each button as the constant table holds them: the decide
// and cancel bits exchanged, as construction exchanges them back.
constexpr u32 kPadMasks[N] = {
    /* 0 */ CANCEL, DECIDE, 0x1000, CANCEL, DECIDE, 0x8000, 0x100, 0x200, 0x1, 0x8,
    /* 10 */ 0x10010, 0x20020, 0x40040, 0x80080, 0x1000000, CANCEL, 0x5008, 0x10, 0x20, 0x40,
    /* 20 */ 0x80, 0x10000, 0x20000, 0x40000, 0x80000, 0xF0000, 0xF00000, CANCEL, 0x8000, CANCEL,
    /* 30 */ 0x1000, CANCEL, 0x10, 0x200, 0x200, 0x200, 0x100, 0xF0000, 0x8000, 0x100000,
    /* 40 */ 0x400000, 0x100, 0x100, 0x8, 0x100000, 0x200000, 0x400000, 0x800000, 0x1000000, 0x1000000,
    /* 50 */ CANCEL, CANCEL, 0x10, 0x20, 0x40, 0x80, 0x1000000, 0x400, 0x800, 0x20,
    /* 60 */ 0x80,
};

// Virtual keys.
constexpr u32 SPACE = 0x20, ENTER = 0x0D, ESCAPE = 0x1B, RBUTTON = 0x02;
constexpr u32 UP = 0x26, RIGHT = 0x27, DOWN = 0x28, LEFT = 0x25;

// The first key of each button (the key configuration rewrites it).
constexpr u32 kFirstKeys[N] = {
    /* 0 */ SPACE, 'Z', 'R', SPACE, 'Z', 'T', 'Q', 'E', 'F', 'G',
    /* 10 */ UP, RIGHT, DOWN, LEFT, 0, 0, 0, 'W', 'D', 'S',
    /* 20 */ 'A', UP, RIGHT, DOWN, LEFT, 0, 0, SPACE, 'T', SPACE,
    /* 30 */ 'R', SPACE, 0, 'E', 'E', 'E', 'Q', 0, 'T', 'W',
    /* 40 */ 'S', 'Q', 'E', 'G', 0, 0, 0, 0, 'F', 0,
    /* 50 */ SPACE, SPACE, 'H', 'M', 'N', 'B', 'F', 0, 0, 'D',
    /* 60 */ 'A',
};

// The two constant further keys of each button.
constexpr u32 kExtraKeys[N][sAppPad::EXTRA_KEY_NUM] = {
    /* 0 */ {ENTER, 0}, {ESCAPE, RBUTTON}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 10 */ {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 20 */ {}, {}, {}, {}, {}, {}, {}, {ENTER, 0}, {}, {ENTER, 0},
    /* 30 */ {}, {ENTER, 0}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 40 */ {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 50 */ {ENTER, 0}, {ENTER, 0}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 60 */ {},
};

// The full queries read the keys of 17-20 for the directions 10-13.
u32 keyButtonOf(u32 button) { return button >= 10 && button <= 13 ? button + 7 : button; }

// The any-trigger test leaves out directions and sticks unless asked.
bool isDirectional(u32 button) {
    return (button >= 10 && button <= 13) || (button >= 21 && button <= 26) || button == 37 || button == 39 ||
           button == 40 || (button >= 44 && button <= 47);
}

f32 frameDelta() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}


}  // namespace

// ---- sAppPad ----

sAppPad::sAppPad() {
    for (u32 b = 0; b < N; ++b) {
        const u32 mask = kPadMasks[b];
        mPadMask[b] = mask == DECIDE ? CANCEL : mask == CANCEL ? DECIDE : mask;
        mKey[b] = kFirstKeys[b];
    }
}

void sAppPad::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::fieldArray(this, "mPad", KX_PROP_TYPE_CLASS, mReaders, READER_NUM));
    sPad::buildPropertyList(list);
}

void sAppPad::setup() {
    kxTraceCall("sAppPad", "setup");
    for (cPad& reader : mReaders) reader.mpOwner = this;
    mSysRepeadNxDefault = REPEAT_NEXT;
    setRepeat(0, mSysRepeadStDefault, REPEAT_NEXT);
}

void sAppPad::update() {
    kxTraceCall("sAppPad", "update");
    sPad::update();
    for (cPad& reader : mReaders) {
        reader.update();
        reader.resetWheel();
        reader.updateHoldTime();
    }
}

void sAppPad::getPadWords(u32& on, u32& trigger, u32& repeat) const {
    on = trigger = repeat = 0;
    for (const Pad& pad : mPad) {
        on |= pad.On;
        trigger |= pad.Trg;
        repeat |= pad.Rep;
    }
}

// ---- The key configuration ----

using nAppKeyTable::kKeyRows;

u32 sAppPad::keyAssignButton(u32 index) { return index < KEY_ASSIGN_NUM ? kKeyRows[index].mButton : N; }

u32 sAppPad::defaultKeyAssign(u32 index) { return index < KEY_ASSIGN_NUM ? kKeyRows[index].mDefaultKey : 0; }

bool sAppPad::isAssignableKey(u32 key) { return nAppKeyTable::findKeyIndex(key) >= 0; }

void sAppPad::assignKey(u32 index, u32 key) {
    if (index >= KEY_ASSIGN_NUM) return;
    const nAppKeyTable::cKeyRow& row = kKeyRows[index];
    mKey[row.mButton] = key;
    for (u32 i = 0; i < row.mFurtherNum; ++i) mKey[row.mFurther[i]] = key;
}

u32 sAppPad::getKey(u32 button, u32 slot) const {
    if (button >= N || slot > EXTRA_KEY_NUM) return 0;
    // Stored keys come from the key configuration's data: only 1-255 are keys.
    const u32 key = slot == 0 ? mKey[button] : kExtraKeys[button][slot - 1];
    return key >= 1 && key <= 255 ? key : 0;
}

// Auto-play decides which of the player's own presses it refuses.
bool sAppPad::isLocked(u32 button) const {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->refusesPlayerInput(button);
}

// ---- cPad: properties ----

void sAppPad::cPad::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mTouchThreashold", KX_PROP_TYPE_F32, &mTouchThreashold));
    list.add(KxProperty::field(this, "mForceOn", KX_PROP_TYPE_U32, &mForceOn));
    list.add(KxProperty::field(this, "mForceTrigger", KX_PROP_TYPE_U32, &mForceTrigger));
    list.add(KxProperty::field(this, "mForceRepeat", KX_PROP_TYPE_U32, &mForceRepeat));
    list.add(KxProperty::field(this, "mForceRelease", KX_PROP_TYPE_U32, &mForceRelease));
    list.add(KxProperty::field(this, "mForceRepeatStart", KX_PROP_TYPE_U16, &mForceRepeatStart));
    list.add(KxProperty::field(this, "mForceRepeatNext", KX_PROP_TYPE_U16, &mForceRepeatNext));
    list.add(KxProperty::field(this, "mSameOn", KX_PROP_TYPE_U32, &mSameOn));
    // "同時押し" and "（決定／キャンセル）同時押し" in Shift-JIS: debug actions that do nothing.
    list.add(KxProperty::event<&cPad::ignoreEvent>(this, "\x93\xaf\x8e\x9e\x89\x9f\x82\xb5", u64(-1)));
    list.add(KxProperty::event<&cPad::ignoreEvent>(
        this, "\x81\x69\x8c\x88\x92\xe8\x81\x5e\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b\x81\x6a\x93\xaf\x8e\x9e\x89\x9f\x82\xb5",
        0x6000));
    // "タップ?" in Shift-JIS.
    list.add(KxProperty::accessor<&cPad::getTapValue, &cPad::ignoreTap>(this, "\x83\x5e\x83\x62\x83\x76\x3f",
                                                                        KX_PROP_TYPE_BOOL, KX_PROP_READONLY));
}

// ---- cPad: the frame ----

void sAppPad::cPad::update() {
    for (u32 b = 0; b < N; ++b) {
        mWasOn[b] = mOn[b];
        mPadWasOn[b] = mPadOn[b];
    }
    u32 on = 0, trigger = 0, repeat = 0;
    if (mEnable && mpOwner != nullptr) mpOwner->getPadWords(on, trigger, repeat);
    readPad(on, trigger, repeat);
    applyForced();
    takeGuidePointer();
    takeWheel();
}

namespace {

// One repeat record of a held button: the bits that started it pulse, a new
// press starts it.
void stepRepeat(sAppPad::Repeat& record, u32 mask, u32 trigger, u32 repeat) {
    if (record.mMask != 0) {
        record.mRepeat = (repeat & record.mMask) != 0;
    } else if ((trigger & mask) != 0) {
        record.mRepeat = true;
        record.mMask = trigger & mask;
    }
}

}  // namespace

void sAppPad::cPad::readPad(u32 on, u32 trigger, u32 repeat) {
    for (u32 b = 0; b < N; ++b) {
        const u32 mask = mpOwner != nullptr ? mpOwner->mPadMask[b] : 0;
        if ((on & mask) != 0) {
            mOn[b] = mPadOn[b] = true;
            mTrigger[b] = mPadTrigger[b] = (trigger & mask) != 0;
            // A held button is not released (the release of an earlier
            // frame would otherwise stay).
            mRelease[b] = false;
            stepRepeat(mRepeat[b], mask, trigger, repeat);
            stepRepeat(mPadRepeat[b], mask, trigger, repeat);
        } else {
            mRelease[b] = mOn[b];
            mOn[b] = mPadOn[b] = mTrigger[b] = mPadTrigger[b] = false;
            mRepeat[b] = mPadRepeat[b] = Repeat{};
        }
    }
}

void sAppPad::cPad::applyForced() {
    if (mForceTimer <= 0.0f) {
        releaseForced();
        return;
    }
    const u32 pendingOn = mEnable ? mPendingForceOn : 0;
    const u32 pendingTrigger = mEnable ? mPendingForceTrigger : 0;
    for (u32 b = 0; b < N; ++b) {
        const u32 mask = mpOwner != nullptr ? mpOwner->mPadMask[b] : 0;
        Repeat& record = mForcedRepeat[b];
        if (mask != 0 && (pendingOn & mask) == mask) {
            mForcedOn[b] = true;
            mForcedTrigger[b] = (pendingTrigger & mask) != 0;
            if (record.mMask != 0) {
                record.mRepeat = (mForceRepeat & record.mMask) != 0;
            } else if (mForcedTrigger[b]) {
                record = Repeat{mask & pendingTrigger, true};
            }
        } else {
            mForcedRelease[b] = mForcedOn[b];
            mForcedOn[b] = mForcedTrigger[b] = false;
            record = Repeat{};
        }
        mPendingForceOn &= ~mask;
        mPendingForceTrigger &= ~mask;
    }
    mForceTimer -= frameDelta();
}

// Once the time of a press by program has run out, what it still holds is
// released in this frame and an earlier release ends, so no button stays
// pressed or released for good.
void sAppPad::cPad::releaseForced() {
    for (u32 b = 0; b < N; ++b) {
        mForcedRelease[b] = mForcedOn[b];
        mForcedOn[b] = mForcedTrigger[b] = false;
        mForcedRepeat[b] = Repeat{};
    }
}

void sAppPad::cPad::pressFromPointer(u32 button) {
    if (button >= N) return;
    mOn[button] = mTrigger[button] = true;
    mRepeat[button] = Repeat{1, true};
}

void sAppPad::cPad::takeGuidePointer() {
    mPointerOnUsed = mPointerTriggerUsed = mPointerRepeatUsed = false;
    const sInputAction* input = sInputAction::getInstance();
    sAppGUI* guis = sAppGUI::getInstance();
    // Presses on the button-guide bar are followed in pointer mode.
    if (input != nullptr && guis != nullptr && input->getInputMode() == sInputAction::MODE_POINTER)
        guis->trackButtonGuidePointer();
    if (input == nullptr || guis == nullptr || !input->isTouchRelease()) return;
    const s32 guide = guis->takeButtonGuideButton();
    if (guide < 0 || u32(guide) >= N) return;
    pressFromPointer(u32(guide));
    if (guide == 48 || guide == 56) pressFromPointer(BUTTON_AUTO_PLAY);
    mPointerOnUsed = mPointerTriggerUsed = mPointerRepeatUsed = true;
}

void sAppPad::cPad::takeWheel() {
    const sInputAction* input = sInputAction::getInstance();
    if (!mWheelEnabled || input == nullptr) return;
    if (input->isWheelUp()) {
        pressFromPointer(mWheelVertical ? 10 : 13);
        mPointerTriggerUsed = true;
    } else if (input->isWheelDown()) {
        pressFromPointer(mWheelVertical ? 12 : 11);
        mPointerTriggerUsed = true;
    }
}

void sAppPad::cPad::resetWheel() {
    if (!mEnable) return;
    mWheelEnabled = true;
    mWheelVertical = false;
}

void sAppPad::cPad::updateHoldTime() {
    if (!mEnable) return;
    if (mTrigger[BUTTON_POINTER]) {
        mHoldTime = 0.0f;
    } else if (mOn[BUTTON_POINTER] || mRelease[BUTTON_POINTER]) {
        mHoldTime += frameDelta();
    } else {
        mHoldTime = 0.0f;
    }
}

bool sAppPad::cPad::isTap() const {
    const sInputAction* input = sInputAction::getInstance();
    if (input != nullptr && input->isTap()) return true;
    return mRelease[BUTTON_POINTER] && mHoldTime < mTouchThreashold;
}

// ---- cPad: presses by program ----

void sAppPad::cPad::pressButton(u32 button, f32 time) {
    if (button >= N || mpOwner == nullptr) return;
    mPendingForceOn |= mpOwner->mPadMask[button];
    mPendingForceTrigger |= mpOwner->mPadMask[button];
    mForceTimer = time;
}

void sAppPad::cPad::clearForced() {
    mForceOn = mForceTrigger = mPendingForceOn = mPendingForceTrigger = 0;
    mForceTimer = 0.0f;
    for (u32 b = 0; b < N; ++b) {
        mForcedOn[b] = mForcedTrigger[b] = mForcedRelease[b] = false;
        mForcedRepeat[b] = Repeat{};
    }
}

// ---- cPad: queries ----

bool sAppPad::cPad::forcedAnswer(u32 button, Kind kind) const {
    switch (kind) {
        case ON: return mForcedOn[button];
        case TRIGGER: return mForcedTrigger[button];
        case RELEASE: return mForcedRelease[button];
        case REPEAT: return mForcedRepeat[button].mRepeat;
    }
    return false;
}

bool sAppPad::cPad::ownAnswer(u32 button, Kind kind) const {
    switch (kind) {
        case ON: return mOn[button];
        case TRIGGER: return mTrigger[button];
        case RELEASE: return mRelease[button];
        case REPEAT: return mRepeat[button].mRepeat;
    }
    return false;
}

bool sAppPad::cPad::pointerAnswer(Kind kind) const {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return false;
    switch (kind) {
        case ON: return input->isTouchOn() && !mPointerOnUsed;
        case TRIGGER: return input->isTouchTrigger() && !mPointerTriggerUsed;
        case RELEASE: return input->isTouchRelease();
        case REPEAT: return input->isTouchRepeat() && !mPointerRepeatUsed;
    }
    return false;
}

bool sAppPad::cPad::anyKey(u32 keyButton, Kind kind) const {
    const sKeyboard* keyboard = sKeyboard::getInstance();
    if (keyboard == nullptr || mpOwner == nullptr) return false;
    for (u32 slot = 0; slot <= EXTRA_KEY_NUM; ++slot) {
        const u32 key = mpOwner->getKey(keyButton, slot);
        if (key == 0) continue;
        const u8 k = u8(key);
        const bool set = kind == ON        ? keyboard->isOn(k)
                         : kind == TRIGGER ? keyboard->isTrg(k)
                         : kind == RELEASE ? keyboard->isRel(k)
                                           : keyboard->isRep(k);
        if (set) return true;
    }
    return false;
}

bool sAppPad::cPad::query(u32 button, Kind kind) const {
    if (button >= N) return false;
    if (forcedAnswer(button, kind)) return true;
    if (mpOwner != nullptr && mpOwner->isLocked(button)) return false;
    if (anyKey(keyButtonOf(button), kind)) return true;
    return button == BUTTON_POINTER ? pointerAnswer(kind) : ownAnswer(button, kind);
}

bool sAppPad::cPad::isOn(u32 button) const { return query(button, ON); }
bool sAppPad::cPad::isTrigger(u32 button) const { return query(button, TRIGGER); }
bool sAppPad::cPad::isRelease(u32 button) const { return query(button, RELEASE); }
bool sAppPad::cPad::isRepeat(u32 button) const { return query(button, REPEAT); }

bool sAppPad::cPad::isPadOn(u32 button) const {
    if (button >= N) return false;
    if (mForcedOn[button]) return true;
    return !(mpOwner != nullptr && mpOwner->isLocked(button)) && mPadOn[button];
}

bool sAppPad::cPad::isPadTrigger(u32 button) const {
    if (button >= N) return false;
    if (mForcedTrigger[button]) return true;
    return !(mpOwner != nullptr && mpOwner->isLocked(button)) && mPadTrigger[button];
}

namespace {

bool keysBlockedByAutoPlay(u32 button) {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->hidesKey(button);
}

}  // namespace

u32 sAppPad::cPad::isKeyOn(u32 button) const {
    if (button >= N || keysBlockedByAutoPlay(button)) return 0;
    return anyKey(button, ON) ? 1 : 0;
}

u32 sAppPad::cPad::isKeyTrigger(u32 button) const {
    if (button >= N || keysBlockedByAutoPlay(button)) return 0;
    return anyKey(button, TRIGGER) ? 1 : 0;
}

bool sAppPad::cPad::isAnyTrigger(bool all, bool padOnly) const {
    for (u32 b = 0; b < N; ++b) {
        if (!all && isDirectional(b)) continue;
        if (padOnly) {
            if (mPadTrigger[b]) return true;
            continue;
        }
        if (anyKey(keyButtonOf(b), TRIGGER)) return true;
        if (b == BUTTON_POINTER ? pointerAnswer(TRIGGER) : mTrigger[b]) return true;
    }
    return false;
}
