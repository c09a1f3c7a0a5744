#pragma once
// uNameTagGUI: the speaker's name tag above a message window. It shows the
// name of a name id from the set's name file and animates a change of
// speaker in three sequences (close, rename, open) unless the two names
// read the same. Made only by its window, which saves its 16-byte record
// inside the window's own; creating it through its class record ends the
// program.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObjMessage;
class cGUIObject;
class cResource;
class uMsgWndGUI;

class uNameTagGUI : public uAppGUI {
    KX_DECLARE_CLASS(uNameTagGUI)

public:
    static constexpr u32 RECORD_BYTES = 16;
    // Name ids at and above this one read the second name file (set 2).
    static constexpr s32 SECOND_FILE_FIRST = 106;
    enum ChangeRoutine : u8 { CHANGE_NEW = 0, CHANGE_RUNNING = 1, CHANGE_IDLE = 2 };
    enum StyleState : u8 { STYLE_NEW = 0, STYLE_SHOWING = 1, STYLE_RESTYLING = 2, STYLE_IDLE = 3, STYLE_HELD = 4 };

    uNameTagGUI(uMsgWndGUI* owner, s32 variant);
    ~uNameTagGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;

    // Shows name `id` at once.
    void setName(s32 id);
    // The speaker command's entry; see the class comment.
    void changeName(s32 id, bool immediate);
    bool isChanging() const { return getStyleState() != STYLE_IDLE && getStyleState() != STYLE_HELD; }
    void storeState(u8* record) const;
    // Routine and state values outside their tables restore the idle ones.
    void restoreState(const u8* record);

    u8 getChangeRoutine() const { return u8(mRno & 0xFFu); }
    void setChangeRoutine(u8 routine) { mRno = (mRno & ~0xFFu) | routine; }
    u8 getStyleState() const { return u8(mRno >> 8 & 0xFFu); }
    void setStyleState(u8 state) { mRno = (mRno & ~0xFF00u) | u32(state) << 8; }
    // The text of name `id` as this tag reads it (empty when missing).
    const char* nameText(s32 id) const;

    s32 mVariant = 0;
    s32 mSpare = 0;
    cGUIInstance* mpInstPosition = nullptr;
    cGUIInstAnimation* mpInstAnim = nullptr;
    cGUIObjMessage* mpObjName = nullptr;
    cResource* mpNames = nullptr;
    cResource* mpNamesSecond = nullptr;
    cUnitRef mOwner;
    s32 mNameTagID = 0;
    s32 mPendingID = 0;
    f32 mTexRect[4] = {};
    s32 mCounter = 0;
    cGUIObject* mpObjNull = nullptr;

private:
    void loadNames();
    void playTag(u32 variant0, u32 variant1);
    bool isTagFinished() const;
    u32 tagSequence() const;
    void stepChange();
    void stepStyle();
    uMsgWndGUI* owner() const;
};
