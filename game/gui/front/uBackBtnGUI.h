#pragma once
// uBackBtnGUI (GUI id 38): the on-screen back button that menus and scenario
// areas share. One button instance answers a click and the pad's back
// button (app pad button 1). Owners call show when their screen begins,
// poll STATUS_PRESSED, set STATUS_DISABLED to block it and hide it with
// cUnit::setRno2 (routine 2, its leave); the routine word is the only
// state they need.
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObject;
class cResource;

class uBackBtnGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackBtnGUI)

public:
    static constexpr u32 GUI_ID = 38;
    static constexpr const char* LAYOUT = nGameGUILayout::BACK_BUTTON;
    static constexpr u32 BUTTON_INSTANCE = 2;
    static constexpr u32 TEXT_OBJECT = 4;
    static constexpr u32 DRAW_PRIORITY = 480;
    static constexpr u32 PRESS_SE = 19;

    // Status bits.
    // Set once the press animation has ended; the owner reads it.
    static constexpr u32 STATUS_PRESSED = 1u << 0;
    // The entrance plays sequence 2 instead of 1.
    static constexpr u32 STATUS_VARIANT = 1u << 1;
    // Set by owners to block the button.
    static constexpr u32 STATUS_DISABLED = 1u << 2;
    // The frame's input went to the button (decided, or in the VX set a
    // pointer press slid off it); cleared at the start of every frame.
    static constexpr u32 STATUS_INPUT_TAKEN = 1u << 3;
    // The episode select marks here that the pointer holds its list; the
    // button itself never reads it.
    static constexpr u32 STATUS_OWNER_POINTER = 0x400;

    enum Routine : u32 { HIDDEN = 0, ENTERING = 1, LEAVING = 2, WAITING = 3, HELD = 4, PRESSED = 5 };
    enum Sequence : u32 {
        SEQ_NORMAL = 1,
        SEQ_ENTRANCE = 2,
        SEQ_LEAVE = 3,
        SEQ_HELD = 10006,
        SEQ_PRESSED = 10009
    };
    // GUIs that block the button while they are up.
    static constexpr u32 DIALOG_GUI = 20;
    static constexpr u32 SAVE_LOAD_GUI = 54;
    static constexpr u32 OPTIONS_GUI = 71;
    static constexpr u32 PAD_BACK = 1;
    static constexpr u32 PAD_POINTER = 49;

    uBackBtnGUI();
    ~uBackBtnGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    // uAppGUI's set-up, the common messages taken, the button looked up
    // (the GUI stopped while it is there), draw priority 480.
    void init() override;
    // uAppGUI's step, then the routine's (nothing without a button).
    void move() override;

    // Enters again: the pressed, disabled and input-taken bits cleared, the
    // variant bit set to `variant`.
    void show(bool variant);
    // Neither the system dialog, a moving save and load screen, nor the
    // owner's disabled bit blocks it.
    bool isUsable() const;
    bool isPointerOnButton();

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getSubStep() const { return (mRno >> 8) & 0xFFu; }
    bool isPressed() const { return (mStatus & STATUS_PRESSED) != 0; }
    // The episode select's own test: it takes input unless the button is
    // leaving.
    bool isInputOpen() const { return getRoutine() != LEAVING; }

    cGUIInstAnimation* mpInstBtn = nullptr;
    cGUIObject* mpText = nullptr;
    u32 mStatus = 0;
    // What the button stands for to the episode select: 0 none, 2 its back.
    s32 mMode = 0;

private:
    void setRoutine(u32 routine, u32 subStep = 0) { mRno = (mRno & ~0xFFFFu) | routine | subStep << 8; }
    void setStatus(u32 bit, bool on) { mStatus = on ? mStatus | bit : mStatus & ~bit; }
    void play(u32 sequence);
    bool isButtonFinished() const;
    void enterStep();
    void leaveStep();
    void waitStep();
    void heldStep();
    void decide();

    cResource* mpCommonMessage = nullptr;
};
