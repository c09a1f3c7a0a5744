#pragma once
// sAppPad: the game's pad system in place of sPad. The game reads its input
// as 61 numbered buttons (0-60): each stands for a mask of pad bits, up to
// three keyboard keys and, for button 49, the pointer. Three readers
// (sAppPad::cPad) keep the per-frame button states; all game code uses
// reader 0. Auto-play and tutorials press buttons by program, and an input
// lock holds buttons back while auto-play runs a scene by itself.
#include "app/input/sPad.h"

class sAppPad : public sPad {
    KX_DECLARE_CLASS(sAppPad)

public:
    static constexpr u32 BUTTON_NUM = 61;
    static constexpr u32 READER_NUM = 3;
    static constexpr u32 EXTRA_KEY_NUM = 2;
    static constexpr u32 REPEAT_START = 240;
    static constexpr u32 REPEAT_NEXT = 80;
    // The pointer's button, and the buttons the lock never holds.
    static constexpr u32 BUTTON_POINTER = 49;
    static constexpr u32 BUTTON_AUTO_PLAY = 8;

    // A repeat pulse and the pad bits that started it.
    struct Repeat {
        u32 mMask = 0;
        bool mRepeat = false;
    };

    class cPad : public KxObject {
        KX_DECLARE_CLASS(cPad)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        // ---- Queries (buttons outside 0-60 answer false) ----
        // The full view: a press by program, the input lock, the keys, then
        // the pointer (button 49) or the pad.
        bool isOn(u32 button) const;
        bool isTrigger(u32 button) const;
        bool isRelease(u32 button) const;
        bool isRepeat(u32 button) const;
        // A press by program, the lock, then the pad alone.
        bool isPadOn(u32 button) const;
        bool isPadTrigger(u32 button) const;
        // The button's own keys alone (no 10-13 remapping); none while
        // auto-play runs without the assist setting, but for 48 and 56.
        u32 isKeyOn(u32 button) const;
        u32 isKeyTrigger(u32 button) const;
        bool wasOn(u32 button) const { return button < BUTTON_NUM && mWasOn[button]; }
        // The pointer was tapped: a short hold of button 49.
        bool isTap() const;
        // Any button pressed this frame; `all` also counts the directions and
        // sticks, `padOnly` looks at the pad alone.
        bool isAnyTrigger(bool all, bool padOnly) const;

        // Presses `button` by program for `time` (in frame deltas).
        void pressButton(u32 button, f32 time);
        void clearForced();

        // ---- The per-frame steps ----
        void update();
        // After every update: the wheel maps to the horizontal buttons again.
        void resetWheel();
        void updateHoldTime();

        sAppPad* mpOwner = nullptr;
        bool mEnable = true;
        bool mOn[BUTTON_NUM] = {};
        bool mPadOn[BUTTON_NUM] = {};
        bool mWasOn[BUTTON_NUM] = {};
        bool mPadWasOn[BUTTON_NUM] = {};
        bool mTrigger[BUTTON_NUM] = {};
        bool mPadTrigger[BUTTON_NUM] = {};
        bool mRelease[BUTTON_NUM] = {};
        Repeat mRepeat[BUTTON_NUM];
        Repeat mPadRepeat[BUTTON_NUM];
        f32 mHoldTime = 0.0f;
        u32 mForceOn = 0;
        u32 mForceTrigger = 0;
        u32 mForceRepeat = 0;
        u32 mForceRelease = 0;
        f32 mForceTimer = 0.0f;
        u32 mPendingForceOn = 0;
        u32 mPendingForceTrigger = 0;
        u16 mForceRepeatStart = 30;
        u16 mForceRepeatNext = 10;
        u32 mSameOn = 0;
        f32 mTouchThreashold = 6.0f;
        bool mForcedOn[BUTTON_NUM] = {};
        bool mForcedTrigger[BUTTON_NUM] = {};
        bool mForcedRelease[BUTTON_NUM] = {};
        Repeat mForcedRepeat[BUTTON_NUM];
        bool mPointerOnUsed = false;
        bool mPointerTriggerUsed = false;
        bool mPointerRepeatUsed = false;
        bool mWheelEnabled = true;
        bool mWheelVertical = false;

    private:
        enum Kind { ON, TRIGGER, RELEASE, REPEAT };
        bool query(u32 button, Kind kind) const;
        bool forcedAnswer(u32 button, Kind kind) const;
        bool pointerAnswer(Kind kind) const;
        bool ownAnswer(u32 button, Kind kind) const;
        // The keys a full query tests: for 10-13 those of 17-20.
        bool anyKey(u32 keyButton, Kind kind) const;
        void readPad(u32 on, u32 trigger, u32 repeat);
        void applyForced();
        void releaseForced();
        void takeGuidePointer();
        void takeWheel();
        // Sets on, trigger and a repeat pulse of `button` from outside the pad.
        void pressFromPointer(u32 button);
        bool getTapValue() { return isTap(); }
        void ignoreEvent(s32) {}
        void ignoreTap(bool) {}
    };

    sAppPad();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    // After every system exists: the readers' owner and the repeat timing.
    void setup();

    // The input lock holds `button` back: auto-play refuses the player's own
    // presses while auto clear runs (sAutoPlay::refusesPlayerInput).
    bool isLocked(u32 button) const;
    // The pad state the readers take: every pad's on, trigger and repeat.
    void getPadWords(u32& on, u32& trigger, u32& repeat) const;
    // Key `slot` (0 the configurable one, 1-2 the constant extras) of
    // `button`; 0 when it has none or the stored value is no key (1-255).
    u32 getKey(u32 button, u32 slot) const;

    // ---- The key configuration ----
    // Twenty assignments in the key configuration's row order, each the
    // configurable key of one button and of the further buttons its row
    // lists.
    static constexpr u32 KEY_ASSIGN_NUM = 20;
    // The button assignment `index` sets; BUTTON_NUM past the table.
    static u32 keyAssignButton(u32 index);
    // The key assignment `index` has before the player changes it.
    static u32 defaultKeyAssign(u32 index);
    // Whether the key is one a player may bind (a stored assignment is
    // taken only then).
    static bool isAssignableKey(u32 key);
    // Sets the assignment's button and the buttons that copy it.
    void assignKey(u32 index, u32 key);

    static sAppPad* getInstance() {
        sPad* pad = sPad::getInstance();
        return pad != nullptr && pad->isKindOf(&DTI) ? static_cast<sAppPad*>(pad) : nullptr;
    }
    // Reader 0, or null without the game's pad system.
    static cPad* getReader() {
        sAppPad* pad = getInstance();
        return pad != nullptr ? &pad->mReaders[0] : nullptr;
    }

    // The readers (the property "mPad"; sPad's own mPad are the pads).
    cPad mReaders[READER_NUM];
    u32 mPadMask[BUTTON_NUM] = {};
    u32 mKey[BUTTON_NUM] = {};

    // ---- The choice column's marker ----
    // Set while the choice column takes a selection, cleared when it leaves it.
    u8 mChoiceActive = 0;
    // Cleared by the point-out while it moves its cursor.
    u8 mPointOutMarker = 0;
};
