#pragma once
// cSubPanelButton: a command button of the sub-panel's button panel. Its
// procedure (appear, idle, leave, decide) drives the display states; its
// kind (0-31) says which command it stands for and so which keys and
// pointer actions press it. The controller and the script players poll
// isPressed.
#include "game/gui/subpanel/cSubPanelButtonAnime.h"
#include "game/gui/subpanel/cSubPanelButtonTouch.h"

class uSubPanelCtrlGUI;

class cSubPanelButton : public cSubPanelButtonAnime {
    KX_DECLARE_CLASS(cSubPanelButton)

public:
    static constexpr s32 KIND_NUM = 32;
    static constexpr s32 PROC_NUM = 10;
    static constexpr u32 SEQ_BLINK = 1000013;
    static constexpr u32 RECORD_BYTES = 44;
    enum Proc : s32 {
        PROC_HIDDEN = 0,
        PROC_APPEAR = 1,
        PROC_APPEARING = 2,
        PROC_SHOW = 3,
        PROC_IDLE = 4,
        PROC_LEAVE = 5,
        PROC_LEAVING = 6,
        PROC_DECIDE = 7,
        PROC_DECIDING = 8,
        PROC_DECIDED = 9,
    };
    enum State : s32 {
        STATE_HIDDEN = 0,
        STATE_DISABLED_LOOK = 1,
        STATE_NORMAL = 2,
        STATE_TOUCHED = 4,
        STATE_DECIDED = 5,
        STATE_APPEAR = 6,
        STATE_LEAVE = 7,
    };
    enum ButtonFlag : u32 { FLAG_BLINK = 1u << 0, FLAG_DISABLED = 1u << 1 };

    void buildPropertyList(KxPropertyList& list) override;

    void init(uAppGUI* owner, cGUIInstance* instance) override;
    void initWithCaption(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 objectNo,
                         s32 messageNo) override;
    // The procedure, once a frame after the touch update and the animation step.
    void update() override;
    // The sequence chain, then the kind's own step.
    void stepAnimation() override;
    void onEnterStart() override { onSequenceStart(); }
    void onLeaveStart() override { onSequenceStart(); }
    void onIdleStart() override { onSequenceStart(); }
    void setDefaultSequences() override;
    bool isAnimating() const override { return isBusy(); }
    void onObjectsRebuilt() override { mTouch.bind(mpParent, mpInst); }

    bool isVisible() const;
    bool isAppearing() const { return mProc == PROC_APPEAR || mProc == PROC_APPEARING; }
    bool isDisappearing() const { return mProc == PROC_LEAVE || mProc == PROC_LEAVING; }
    bool isBusy() const { return mProc != PROC_HIDDEN && mProc != PROC_IDLE; }

    void setKind(s32 kind) { mType = kind; }
    s32 getKind() const { return mType; }
    void setDisabled(bool disabled);
    bool isDisabled() const { return (mButtonFlags & FLAG_DISABLED) != 0; }
    void setBlink(bool blink);
    bool isBlinking() const { return (mButtonFlags & FLAG_BLINK) != 0; }
    // Whether the kind's command may be used now (false outside 0-31).
    bool isKindActive() const;
    // The player used the button's command this frame, by key or pointer.
    bool isPressed();
    // The script players' name of the press test.
    bool isDecided() { return isPressed(); }
    // The look variant the court-record commands choose (0 plain, 2 lit).
    void setVariant(s32 variant) { mVariant = variant; }
    s32 mVariant = 0;

    // The 44-byte button record.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    s32 mProc = PROC_HIDDEN;
    s32 mType = 0;
    cSubPanelButtonTouch mTouch;
    u32 mButtonFlags = 0;

private:
    void onSequenceStart();
    void chooseIdleLook();
    // The kind is one whose command follows the scenario's panel-command rule.
    static bool isCommandKind(s32 kind);
    // The kind never answers and always looks normal.
    static bool isInertKind(s32 kind);
    bool pressedByKind(uSubPanelCtrlGUI* ctrl);
    static bool moveChosen(const uSubPanelCtrlGUI* ctrl);
    void showObject(s32 objectNo, bool visible) const;
    bool getBlinkProperty() const { return isBlinking(); }
    void setBlinkProperty(bool blink) { setBlink(blink); }
};
