#pragma once
// uSwitchMedalGUI: earned medals shown one after another, each a pop-up
// with the medal's icon, its name and a fixed line of the medal messages.
// It holds a queue of up to 30 medal ids from the head; nothing in the game
// fills it (whoever does starts routine 1).
#include "core/object/KxObject.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIObjMessage;
class cGUIObjTexture;
class rGUIMessage;

class uSwitchMedalGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSwitchMedalGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\switch_medal";
    static constexpr const char* MESSAGES = "msgCommon\\special_contents_medal_jpn";
    static constexpr u32 QUEUE_NUM = 30;
    static constexpr u32 LINE_MESSAGE = 91;
    // The medal icons are the layout's textures from this id on.
    static constexpr u32 FIRST_ICON_TEXTURE = 7;
    // Medal ids past this have no message or texture.
    static constexpr s32 MEDAL_ID_MAX = 0xFFFF;
    static constexpr u32 FLOW_SHOW = 4;
    static constexpr u32 FLOW_HIDE = 5;
    static constexpr u32 FLOW_SHOWN = 3;
    static constexpr u32 FLOW_HIDDEN = 2;
    static constexpr s32 SYSTEM_SE_MEDAL = 4;
    enum Routine : u32 { ROUTINE_SHOW = 1, ROUTINE_WAIT = 2, ROUTINE_HIDE = 3, ROUTINE_NEXT = 4, ROUTINE_IDLE = 5 };

    // The pop-up's texts and icon.
    class cSwitchMedal : public KxObject {
        KX_DECLARE_CLASS(cSwitchMedal)

    public:
        // The name is message id + 1 of the medal file, the line message 91.
        void setTexts(const rGUIMessage* messages);
        cGUIObjMessage* mpName = nullptr;
        cGUIObjMessage* mpLine = nullptr;
        cGUIObjTexture* mpIcon = nullptr;
        s32 mMedalId = -1;
    };

    uSwitchMedalGUI();
    ~uSwitchMedalGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    // Hidden, the queue empty and the timer 0.
    void reset();
    // Starts showing the queue (routine 1).
    void start();
    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }

    cGUIInstance* mpNull = nullptr;
    cGUIInstance* mpPopUp = nullptr;
    cSwitchMedal mMedal;
    rGUIMessage* mpMessages = nullptr;
    s32 mQueue[QUEUE_NUM] = {};
    f32 mDisplayTime = 6.0f;
    f32 mCutTime = 2.0f;
    f32 mTimer = 0.0f;

private:
    void setRoutine(u32 routine, u32 step = 0) { mRno = (mRno & ~0xFFFFu) | routine | step << 8; }
    void showHead();
    bool atFlow(u32 id);
    void jumpToFlow(u32 id);
};
