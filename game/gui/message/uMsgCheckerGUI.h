#pragma once
// uMsgCheckerGUI: a tool GUI that shows every message of a message resource
// in turn, one a frame, through a text instance it makes at set-up. A tool
// sets the resource and routine 1 to start; routine 3 is idle (also at the
// end of the resource).
#include "game/gui/framework/uAppGUI.h"

class cGUIInstText;
class rGUIMessage;

class uMsgCheckerGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMsgCheckerGUI)

public:
    enum Routine : u8 { ROUTINE_SHOW = 1, ROUTINE_NEXT = 2, ROUTINE_IDLE = 3 };

    uMsgCheckerGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw&) override {}

    u8 getRoutine() const { return u8(mRno & 0xFFu); }
    void setRoutine(u8 routine) { mRno = (mRno & ~0xFFu) | routine; }

    cGUIInstText* mpInstText = nullptr;
    // Not owned: the tool that sets it keeps it alive.
    rGUIMessage* mpMessages = nullptr;
    s32 mIndex = -1;
};
