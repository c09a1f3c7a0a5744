#pragma once
// uSpecialContentsMenuGUI (GUI id 57): the first screen of the extras, six
// item icons in two rows of three (0 medals, 1 gallery, 2 music, 3 changing
// room, 4 extra editions, 5 staff credits), a title bar and a line that
// describes the item under the cursor. The extras area reads the pad and
// the pointer, plays the sounds and opens the chosen item's screen; the menu
// only moves its cursor and plays its sequences. No item is ever locked.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/front/uSpecialContentsGUIs.h"

class cGUIInstAnimation;
class cGUIInstance;
class cGUIObject;
class cGUIObjMessage;

class uSpecialContentsMenuGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsMenuGUI)

public:
    static constexpr s32 ITEM_NUM = 6;
    static constexpr s32 COLUMN_NUM = 3;
    static constexpr const char* TITLE_TEXTURE = "UI\\4_menu\\43_extra\\tex\\extra00_BM_NOMIP_HQ_jpn";
    static constexpr u32 TITLE_TEXTURE_SLOT = 4;
    static constexpr u32 PRIORITY = 10;
    enum Flow : s32 { FLOW_OPEN = 3, FLOW_OPEN_INTRO = 4, FLOW_CLOSE = 5 };
    enum Sequence : u32 { SEQ_NORMAL = 1, SEQ_SELECTED = 5, SEQ_DECIDE = 10009 };

    struct Item {
        cGUIInstAnimation* mpInstance = nullptr;
        s32 mIndex = 0;
        cGUIObject* mpName = nullptr;
        cGUIObject* mpIcon = nullptr;
        cGUIObject* mpNew = nullptr;
        s32 mFrame = 0;
    };

    uSpecialContentsMenuGUI();
    void init() override;

    void open(bool withIntro);
    void close();
    void decide();
    // Every present item has finished its animation.
    bool isIdle();
    // Each puts the old cursor item back into sequence 1 and returns true.
    bool moveLeft();
    bool moveRight();
    // Both reach the other row.
    bool moveUp();
    bool moveDown();
    // The wheel walks all six, wrapping.
    bool movePrev();
    bool moveNext();
    // True, and nothing changed, when the cursor is on `item` already; else
    // the cursor takes it and false is returned. An item outside 0-5 is
    // refused with true (nothing to move to).
    bool moveTo(s32 item);
    // The cursor item in sequence 5 and its description shown.
    void refresh();
    // The pointer lies on the item's hit area (false for an absent item).
    bool hitTestItem(s32 item);
    bool isOpen() const { return mFlowId == FLOW_OPEN || mFlowId == FLOW_OPEN_INTRO; }

    const Item& getItem(s32 item) const { return mItems[item]; }
    // The message the description line shows (-1 before the first refresh).
    s32 getDescriptionMessage() const { return mDescription; }
    s32 getFlowId() const { return mFlowId; }

    s32 mCursor = 0;
    s32 mFlowId = 0;
    cButtonGuideRequest mGuide;
    // Whether open hands the back guide to the guide bar. Off while the bar
    // keeps drawing a closed guide over the next screen.
    bool mHandsGuide = false;

private:
    void bindItems();
    void play(cGUIInstAnimation* instance, u32 sequence);
    bool stepTo(s32 item);
    void startFlow(s32 flow);

    Item mItems[ITEM_NUM];
    cGUIInstance* mpRoot = nullptr;
    cGUIInstAnimation* mpTop = nullptr;
    cGUIInstAnimation* mpText = nullptr;
    cGUIObjMessage* mpTitleText = nullptr;
    cGUIObjMessage* mpDescriptionText = nullptr;
    s32 mDescription = -1;
};
