#pragma once
// cSysMsgButton (uSysMsgGUI::cButton): one answer button of the system
// dialog, a panel with its label "m_answer". The dialog keeps twelve, three
// (left, right, centre) for each window size, and runs them every frame:
// each plays its appearing or closing sequence by itself, so that the
// dialog only prepares, focuses, decides and hides them.
#include "core/object/KxObject.h"

class uSysMsgGUI;
class cGUIInstAnimation;
class cGUIObject;

class cSysMsgButton : public KxObject {
    KX_DECLARE_CLASS(cSysMsgButton)

public:
    enum State : u8 { APPEARING = 0, CLOSING = 1, SHOWN = 2, FOCUSED = 4, DECIDED = 5, HIDDEN = 6 };
    enum Look : s32 { LOOK_NORMAL = 0, LOOK_FOCUSED = 1, LOOK_DECIDED = 2, LOOK_PRESSED = 3 };
    static constexpr u32 LOOK_SEQUENCES[4] = {1, 5, 10009, 10006};

    void bind(uSysMsgGUI* owner, cGUIInstAnimation* panel, cGUIObject* label, s32 position);
    void prepare(s32 labelMsgNo, bool focused);
    void hide(bool animated);
    void decide();
    void setLook(s32 look);
    void setFocus(bool on);
    bool isPointerOn() const;
    void update();

    u8 getState() const { return mState; }
    // Neither appearing, closing nor decided: it takes input.
    bool isResting() const { return mState == SHOWN || mState == FOCUSED || mState == HIDDEN; }
    bool isFocused() const { return (mFlags & FLAG_FOCUSED) != 0; }
    s32 getPosition() const { return mPosition; }
    s32 getLabelMsgNo() const { return mLabelMsgNo; }
    cGUIInstAnimation* getPanel() const { return mpPanel; }

private:
    static constexpr u32 FLAG_FOCUSED = 1u << 0;
    void play(u32 sequence);
    bool isPanelFinished() const;

    u8 mState = HIDDEN;
    u8 mStep = 0;
    s32 mPosition = 3;
    uSysMsgGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpPanel = nullptr;
    cGUIObject* mpLabel = nullptr;
    s32 mLabelMsgNo = -1;
    u32 mFlags = 0;
};
