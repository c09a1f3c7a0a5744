#pragma once
// uInterMissionGUI: the intermission title card between chapters (GUI id
// 29). Its title animation (instance 8) shows line 4 or 5 of the common
// title messages; the card is done when the layout's animation keys one of
// its "Event" properties. The script players' older names keep a short
// count of their own after each change, so that a card without its layout
// still ends.
#include "game/gui/framework/uAppGUI.h"

class cGUIObjMessage;
class rGUIMessage;

class uInterMissionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInterMissionGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\intermission";
    static constexpr const char* MESSAGES = "msgCommon\\system_title_jpn";
    static constexpr u32 INSTANCE_BASE = 6;
    static constexpr u32 INSTANCE_TITLE = 8;
    static constexpr u32 INSTANCE_BACK = 5;
    static constexpr u32 TEXT_JAPANESE = 7;
    static constexpr u32 TEXT_OTHER = 9;
    static constexpr u32 SEQ_TITLE = 1000008;
    static constexpr u32 SEQ_SHOWN = 1;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 DRAW_PRIORITY = 901;
    static constexpr u32 MESSAGE_A = 4;
    static constexpr u32 MESSAGE_B = 5;

    uInterMissionGUI();
    ~uInterMissionGUI() override;
    void init() override;
    void move() override;
    void requestDelete() override;
    // Any keyed "Event" of the layout's animations ends the card.
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override { onDone(ownerInstanceId, animationId, event); }
    void onDone(u32, u32, u32) { mDone = true; }

    void showTitleA() { showTitle(MESSAGE_A); }
    void showTitleB() { showTitle(MESSAGE_B); }
    void setTitleShown(bool shown);
    bool isShowingTitle() const;
    // The title instance finished its sequence (true without one).
    bool isTitleFinished() const;
    bool isDone() const { return mDone; }

    // ---- The script players' names ----
    void showText(s32 text);
    void hide();
    bool isAnimationDone() const { return mAnimationLeft <= 0 && isTitleFinished(); }
    bool isTextShown() const { return mText >= 0 && !mHidden && isAnimationDone(); }

    cGUIInstance* mpInstBase = nullptr;
    cGUIInstance* mpInstTitle = nullptr;
    cGUIInstance* mpInstBack = nullptr;
    rGUIMessage* mpMessages = nullptr;
    cGUIObjMessage* mpText = nullptr;
    bool mDone = false;
    s32 mText = -1;
    bool mHidden = false;
    s32 mAnimationFrames = 1;
    s32 mAnimationLeft = 0;

private:
    void showTitle(u32 message);
    void playTitle(u32 sequence);
};
