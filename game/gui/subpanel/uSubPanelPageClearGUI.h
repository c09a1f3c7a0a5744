#pragma once
// uSubPanelPageClearGUI: the page-advance panel of the lower screen. It
// mirrors what the running script player does with a page (complete,
// waiting, held, skipping) in its state and plays the matching sequences on
// one panel, or on a back and a forward panel in the testimony layouts. It
// never advances pages itself: the message input reads its kind, state and
// touch holders to build the advance bits. Its display bit stays clear, so
// the draw pass never draws it; it runs and takes input all the same.
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;

class uSubPanelPageClearGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelPageClearGUI)

public:
    static constexpr s32 STATE_NUM = 51;
    static constexpr s32 KIND_NUM = 7;
    // The kind before any layout is loaded.
    static constexpr s32 KIND_NONE = 7;
    static constexpr s32 INITIAL_STATE = 9;
    static constexpr u32 RECORD_BYTES = 20;
    static constexpr u32 OVERLAY_PRIORITY = 201;

    // Sequences the layouts define; the panel only picks them.
    enum Sequence : u32 {
        SEQ_NORMAL = 1,
        SEQ_APPEAR = 2,
        SEQ_DISAPPEAR = 3,
        SEQ_IDLE = 7,
        SEQ_HELD = 10006,
        SEQ_DECIDED = 10009,
        SEQ_OFF = 10012,
        SEQ_SKIP = 1000005,
        SEQ_SKIP_END = 1000007,
        SEQ_BASE_DISAPPEAR = 1000008,
        SEQ_BASE_APPEAR = 1000009,
        SEQ_BASE_DISAPPEAR_ALT = 1000010,
        SEQ_BASE_APPEAR_ALT = 1000011,
        SEQ_LAST_PAGE_END = 1000012,
        SEQ_LAST_IDLE = 1000013,
        SEQ_PAIR_DISAPPEAR = 1000015,
        SEQ_PAIR_APPEAR = 1000016,
    };

    // Bits of the message input's word that the states read.
    enum InputBit : u32 {
        INPUT_DECIDE_PRESSED = 0x002,
        INPUT_DECIDE_LONG = 0x004,
        INPUT_CANCEL_PRESSED = 0x010,
        INPUT_CANCEL_LONG = 0x020,
        INPUT_TOUCH_PRESSED = 0x080,
        INPUT_TOUCH_HELD = 0x100,
        INPUT_FORWARD = 0x200,
        INPUT_BACK = 0x400,
    };
    // Bits of the running script player's first flag word.
    enum PlayerBit : u32 { PLAYER_SKIP_ALLOWED = 0x2, PLAYER_SKIP_SUSPENDED = 0x4, PLAYER_PAGE_END = 0x8 };

    // One layout kind: its path, whether it has two panels, its part names
    // (left or top first) and whether its nulls go to (0, 0).
    struct cKindLayout {
        const char* mpPath;
        bool mTwoPanels;
        const char* mpNull[2];
        const char* mpIcon[2];
        const char* mpBase[2];
        bool mPlaceNulls;
    };
    static constexpr const char* TWO_NULLS[2] = {"Null_panel01L", "Null_panel01R"};
    static constexpr const char* TWO_ICONS[2] = {"i_panel01L_icon", "i_panel01R_icon"};
    static constexpr const char* TWO_BASES[2] = {"i_panel01L_base", "i_panel01R_base"};
    static constexpr cKindLayout KIND_LAYOUTS[KIND_NUM] = {
        {"UI\\0_system\\03_panel\\sys_panel00", false, {"Null_sys_panel00", nullptr}, {"a_panel00_icon", nullptr},
         {"a_panel00_base", nullptr}, true},
        {"UI\\0_system\\03_panel\\sys_panel01", true, {TWO_NULLS[0], TWO_NULLS[1]}, {TWO_ICONS[0], TWO_ICONS[1]},
         {TWO_BASES[0], TWO_BASES[1]}, false},
        {"UI\\0_system\\03_panel\\sys_panel08", true, {TWO_NULLS[0], TWO_NULLS[1]}, {TWO_ICONS[0], TWO_ICONS[1]},
         {TWO_BASES[0], TWO_BASES[1]}, true},
        {"UI\\0_system\\03_panel\\sys_panel05", false, {"Null_sys_panel05", nullptr}, {"i_panel05_icon", nullptr},
         {"i_panel05_base", nullptr}, true},
        {"UI\\0_system\\03_panel\\sys_panel02", true, {"Null_panel02T", "Null_panel02D"}, {"i_panel02T_icon", "i_panel02D_icon"},
         {"i_panel02T_base", "i_panel02D_base"}, true},
        {"UI\\0_system\\03_panel\\sys_panel04", false, {"Null_sys_panel04", nullptr}, {"a_panel04_icon", nullptr},
         {"a_panel04_base", nullptr}, true},
        {"UI\\0_system\\03_panel\\sys_panel07", true, {TWO_NULLS[0], TWO_NULLS[1]}, {TWO_ICONS[0], TWO_ICONS[1]},
         {TWO_BASES[0], TWO_BASES[1]}, true},
    };
    // The layout of kind 0-6; null for every other kind.
    static constexpr const cKindLayout* layoutOf(s32 kind) {
        return u32(kind) < u32(KIND_NUM) ? &KIND_LAYOUTS[kind] : nullptr;
    }

    explicit uSubPanelPageClearGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    // Kind 0 loaded and hidden; the panel starts in state 9.
    void init() override;
    // The layout's step, the touch holders, then the panel's step.
    void move() override;
    // The icon frames follow the scenario, then the layout's update.
    void update() override;
    // Once a frame: the hold time, then, unless the controller holds a
    // waiting panel still, the state routine.
    void step();
    void draw(cDraw& draw) override;

    void setResourceType(s32 kind);
    // The state the script players and the controller request (0-50; other
    // numbers only switch the panel on).
    void setPanelState(s32 n);
    bool isAnimationFinished();
    // The six parts draw in pass 2 with depth state 1.
    void setScreenDraw();
    // Five words: kind, state, the two times and the routine number.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // ---- What the state routines use ----
    // The routine of the current state (none for 0, 14, 15, 44, 47 and for
    // numbers outside 0-50).
    void runState();
    // The step counter is the first routine byte.
    u32 getStep() const { return mRno & 0xFFu; }
    void setStep(u32 step) { mRno = (mRno & ~0xFFu) | (step & 0xFFu); }
    void nextStep() { setStep(getStep() + 1); }
    // Entering a state from a routine (without the setter's routine choice).
    void goToState(s32 state, s32 routineNo = 1);
    // Into state 0 idle with Move and Draw off.
    void hideIdle();
    // The kind's layout set up without touching the kept kind.
    void setUpKind(s32 kind);
    // The kind's layout unless it is current.
    void ensureKind(s32 kind);
    void setLeft(u32 icon, u32 base);
    void setRight(u32 icon, u32 base);
    void setBoth(u32 icon, u32 base);
    // The sequence an icon plays (0 for a missing icon).
    u32 leftIconSequence() const;
    u32 rightIconSequence() const;
    bool isTwoPanelKind() const;
    // The parts as the property list names them.
    cGUIInstNull* mpInstNull = nullptr;
    cGUIInstNull* mpInstNullR = nullptr;
    cGUIInstAnimation* mpInstIcon = nullptr;
    cGUIInstAnimation* mpInstIconR = nullptr;
    cGUIInstAnimation* mpInstBase = nullptr;
    cGUIInstAnimation* mpInstBaseR = nullptr;

    s32 mResType = KIND_NONE;
    s32 mResTypePrev = KIND_NONE;
    s32 mState = INITIAL_STATE;
    f32 mAutoPageTime = 0.0f;
    f32 mPageClearHoldTime = 0.0f;
    cSubPanelButtonTouch mTouch;
    cSubPanelButtonTouch mTouchR;
    bool mTouchPressed = false;
    bool mFromWait = false;

private:
    void bindParts(const cKindLayout& layout);
    void updateTouches();
    void updateHoldTime();
    void syncIconFrames();
    bool isDrawSkipped();
    void onDefaultSequence();
    void onTabletSequence();
    void onScreenDraw() { setScreenDraw(); }
    void onOverlayPriority() { setPriority(OVERLAY_PRIORITY); }
};
