#pragma once
// uTalkCharGUI: the two portraits of a detective-part conversation on the
// sub-screen (GUI id 46), left and right, the speaker's highlighted. The
// scripts show, hide and change them; the message window asks which side
// speaks; the save data keeps five values of its state. Pictures come from
// rows 1-31 of the set's talk-character tables, row 0 being the default.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;
class cGUIInstAnimation;
class cGUIObject;

class uTalkCharGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTalkCharGUI)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\13_dtc\\dtc_sub";
    static constexpr const char* DEFAULT_PICTURE = "UI\\1_ig\\13_dtc\\tex\\dtc_chr000_00_BM_NOMIP_HQ";
    // The save data's room; the state fills its first STATE_BYTES.
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr u32 STATE_BYTES = 20;
    static constexpr s32 ROW_FIRST = 1, ROW_LAST = 31;
    static constexpr u32 PRIORITY = 99;
    static constexpr s32 NONE = -1;
    enum Look : s32 {
        LOOK_SHOWN = 1,
        LOOK_ENTRANCE = 2,
        LOOK_EXIT = 3,
        LOOK_HIDDEN = 10012,
        LOOK_HIGHLIGHT = 1000000,
        LOOK_HIGHLIGHT_END = 1000001,
        LOOK_HIGHLIGHTED = 1000008,
        LOOK_EXIT_HIGHLIGHTED = 1000009,
    };
    enum Side : s32 { SIDE_LEFT = 0, SIDE_RIGHT = 1 };
    using Step = void (uTalkCharGUI::*)();

    uTalkCharGUI();
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;
    void requestDelete() override;

    void show(s32 leftRow, s32 rightRow);
    void showRight(s32 rightRow);
    void hideBoth();
    void hideRight();
    void setSpeaker(s32 id);
    void clearHighlight();
    // 0 left, 1 right, -1 when neither portrait is highlighted.
    s32 getHighlightedSide() const;
    bool isBusy() const { return mpStep == &uTalkCharGUI::followSequences; }
    bool setLeftCharacter(s32 row, bool force);
    bool setRightCharacter(s32 row, bool force);
    void resetLeft();
    void resetRight();
    // leftLook, rightLook, leftRow, rightRow, speaker.
    void storeState(u8* record) const;
    // Looks other than the portraits' sequences restore hidden, rows outside
    // 1-31 the default picture.
    void restoreState(const u8* record);

    static bool isLook(s32 value);

    Step mpStep = nullptr;
    cGUIInstAnimation* mpLeft = nullptr;
    cGUIInstAnimation* mpRight = nullptr;
    cGUIInstance* mpRoot = nullptr;
    cGUIObject* mpRightPicture = nullptr;
    cGUIObject* mpLeftPicture = nullptr;
    s32 mLeftRow = 0;
    cGUIInstAnimation* mpBackground = nullptr;
    s32 mLeftLook = LOOK_HIDDEN;
    s32 mRightLook = LOOK_HIDDEN;
    s32 mRightRow = 0;
    s32 mSpeaker = NONE;

private:
    void followSequences();
    // Ends a finished sequence of one side; whether it had ended.
    bool followSide(s32 side);
    void play(s32 side, s32 look);
    s32& lookOf(s32 side) { return side == SIDE_LEFT ? mLeftLook : mRightLook; }
    void exit(s32 side);
    bool matchesSpeaker(s32 side, s32 id) const;
    void putPicture(cGUIObject* picture, const char* path);
};
