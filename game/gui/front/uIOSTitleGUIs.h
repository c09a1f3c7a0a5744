#pragma once
// The touch edition's title screens as shells: they load their layouts and
// messages, bind their instances and keep the properties and layout events
// the layouts drive, without input of their own.
// - uIOSTitleGUI (GUI id 69): the episode and chapter carousel, whose three
//   panels brighten from a quarter to full as it slides.
// - uIOSTitleMainGUI (GUI id 70): the main title page.
// - uIOSExtraEvtcutGUI: the extras' event-picture viewer, made by name.
#include "game/gui/front/TitleGUIParts.h"

class cGUIInstNull;
class cGUIObjMessage;

class uIOSTitleGUI : public uAppGUI {
    KX_DECLARE_CLASS(uIOSTitleGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\ios_title";
    static constexpr u32 MESSAGE_NUM = 6;
    static constexpr u32 ITEM_NUM = 32;
    static constexpr u32 INSTANCE_NUM = 15;
    // Instance ids of the layout, in the order they are kept.
    static const u32 INSTANCE_IDS[INSTANCE_NUM];
    enum Routine : u32 { IDLE = 0, BUSY = 1, BUSY_AGAIN = 2, SETTLE = 3, CONSTRUCTED = 4 };

    struct Item {
        cGUIInstance* mpInstance = nullptr;
        cGUIObjMessage* mpFirstText = nullptr;
        cGUIObjMessage* mpSecondText = nullptr;
    };

    uIOSTitleGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void update() override;
    void onInstanceEvent(u32 flowId, u32 event) override;

    // The carousel's colour scales from the slide of instance 95 against
    // instance 90 (left as they are while instance 90 stands at x 0).
    void applyPanelColours();
    cGUIInstance* getInstanceById(u32 id) const;
    const Item& getItem(u32 index) const { return mItems[index]; }

    s32 mNowPanel = 0;
    s32 mNowScenPanel = 0;
    s32 mNowMode = 2;
    u32 mNowTopNum = 0;
    u32 mNowSceNum = 0;
    u32 mNowChapNum = 0;
    bool mIsSceLeftMove = true;
    bool mIsSceRightMove = true;
    bool mIsChapters = false;
    bool mIsShortCutFade = false;
    bool mIsEventKey = false;
    u32 mBusyFirst = 0;
    u32 mBusyLast = 3;
    u32 mFrameValue = 0;

private:
    void bindTexts();
    void bindItems();

    cGUIMessageFile mMessages[MESSAGE_NUM];
    cGUIInstance* mpInstances[INSTANCE_NUM] = {};
    cGUIObjMessage* mpTexts[3] = {};
    Item mItems[ITEM_NUM];
};

class uIOSTitleMainGUI : public uAppGUI {
    KX_DECLARE_CLASS(uIOSTitleMainGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\ios_title_main";
    static constexpr u32 INSTANCE_NUM = 8;
    static const u32 INSTANCE_IDS[INSTANCE_NUM];
    static constexpr u32 WATCHED_FLOW = 33;

    uIOSTitleMainGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override;
    void onInstanceEvent(u32 flowId, u32 event) override;
    bool gotoFlow(const nGUI::FlowRecord* record, bool notify) override;

    // The layout's events.
    void onInitEvent();
    void onJumpEvent() {}
    void onVisibleEvent() { showPair(true); }
    void onInvisibleEvent() { showPair(false); }

    bool isFlow33() const { return mFlow33; }
    bool isEvent() const { return mEvent; }
    cGUIInstance* getPair(u32 index) const { return mpPair[index]; }

    u32 mFrameValue = 0;

private:
    void showPair(bool shown);

    cGUIMessageFile mMessages;
    cGUIInstance* mpInstances[INSTANCE_NUM] = {};
    cGUIInstance* mpPair[2] = {};
    bool mFlow33 = false;
    bool mEvent = false;
};

class uIOSExtraEvtcutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uIOSExtraEvtcutGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\43_extra\\ios_ex_evtcut";
    static constexpr u32 INSTANCE_NUM = 5;
    static const u32 INSTANCE_IDS[INSTANCE_NUM];
    static constexpr u32 DRAW_PRIORITY = 400;

    uIOSExtraEvtcutGUI();
    void init() override;

private:
    cGUIInstance* mpInstances[INSTANCE_NUM] = {};
};
