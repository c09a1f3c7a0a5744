#pragma once
// uGameOverGUI (GUI id 39): the game-over choice list, a column of two or
// three message entries (instance 3 of the topic layout and two clones of
// it under the root instance 5) that the player picks from with the pad,
// the wheel or the pointer. The script player's game-over routines open it
// and read mDecided and mCursor.
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;
class cGUIObjMessage;
class rGUIMessage;

class uGameOverGUI : public uAppGUI {
    KX_DECLARE_CLASS(uGameOverGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\topic";
    static constexpr const char* MESSAGES = "msgCommon\\system_jpn";
    static constexpr u32 ROOT_INSTANCE = 5, ENTRY_INSTANCE = 3, HIDDEN_INSTANCE = 8, TEXT_OBJECT = 4;
    static constexpr u32 ENTRY_NUM = 3;
    enum Routine : u32 {
        TAKING_INPUT = 0,
        APPEARING = 1,
        WAITING_APPEAR = 2,
        DECIDING = 5,
        WAITING_DECIDE = 6,
        IDLE = 7
    };
    enum Sequence : u32 {
        SEQUENCE_OFF = 10012,
        SEQUENCE_APPEAR = 2,
        SEQUENCE_NORMAL = 1,
        SEQUENCE_SELECTED = 5,
        SEQUENCE_LEAVE = 3,
        SEQUENCE_CHOSEN = 10009
    };
    // Kind 0: retry, load, quit; kind 1: two entries.
    static constexpr s32 KIND_MESSAGES[2][ENTRY_NUM] = {{57, 58, 59}, {65, 64, -1}};
    static constexpr f32 APPEAR_INTERVAL = 2.0f;
    static constexpr u32 BUTTON_DECIDE = 0, BUTTON_UP = 10, BUTTON_DOWN = 12;
    static constexpr s32 SE_SELECT = 17, SE_DECIDE = 18;

    struct Entry {
        cGUIInstance* mpInstance = nullptr;
        cGUIObjMessage* mpText = nullptr;
    };

    uGameOverGUI();
    ~uGameOverGUI() override;
    void init() override;
    void update() override;

    // Opens kind 0 (three entries) or 1 (two) at `cursor`; a cursor outside
    // the entries starts at 0, any other kind does nothing.
    void open(s32 kind, s32 cursor);
    // The entries are coming in.
    bool isBusy() const { return getRoutine() == APPEARING || getRoutine() == WAITING_APPEAR; }
    bool isRnoNot7() const { return getRoutine() != IDLE; }
    u32 getRoutine() const { return mRno & 0xFFu; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | (routine & 0xFFu); }
    // The vertical offset of entry `index` of `count` from mBaseY.
    static f32 entryOffset(u32 count, u32 index);

    cGUIInstance* mpRoot = nullptr;
    rGUIMessage* mpMessages = nullptr;
    Entry mEntries[ENTRY_NUM];
    cTouchCtrl mTouch;
    s32 mCursor = 0;
    bool mDecided = false;
    u32 mEntryCount = 1;
    f32 mAppearTimer = 0.0f;
    f32 mBaseX = 960.0f;
    f32 mBaseY = 540.0f;

private:
    void setEntryText(Entry& entry, s32 message);
    void playAll(u32 sequence);
    bool allFinished() const;
    void select(s32 index);
    void decide();
    void stepAppear();
    void stepWaitAppear();
    void stepChoosing();
    void stepPointer();

    // The last opening; one made before the set-up (a GUI opened by the
    // command's getter) opens again once the set-up has run.
    s32 mOpenKind = 0;
    s32 mOpenCursor = 0;
};
