#pragma once
// uSystemTutorialCtrl: the system tutorial, one controller at a time on unit
// line 15, which owns one uSystemTutorialGUI on line 16: a panel whose
// content the layout's own animation plays. The script players open and
// show the panel, wait while it plays and delete the controller.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/unit/uAppUnit.h"

class cGUIObjMessage;
class rGUIMessage;

class uSystemTutorialGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSystemTutorialGUI)

public:
    static constexpr const char* LAYOUT = "UI\\5_guide\\50_tutorial\\tutorial";
    // Fetched under exactly this name.
    static constexpr const char* MESSAGES = "msgCommon\\system_title_jpn";
    static constexpr u32 INSTANCE_PANEL = 3;

    uSystemTutorialGUI();
    ~uSystemTutorialGUI() override;
    void init() override;

    cGUIInstance* mpPanel = nullptr;
    // Object 6 inside object 45 and object 9 inside object 44.
    cGUIObjMessage* mpText[2] = {};
    rGUIMessage* mpMessages = nullptr;
    // Set by an owner that ends the panel before its animation does.
    bool mEnded = false;
};

class uSystemTutorialCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uSystemTutorialCtrl)

public:
    uSystemTutorialCtrl();
    ~uSystemTutorialCtrl() override;
    // The controller, made on line 15 when there is none (null when it
    // cannot be made).
    static uSystemTutorialCtrl* getInstance();
    // The controller or null, without making one.
    static uSystemTutorialCtrl* peekInstance() { return mpInstance; }

    // A new panel on line 16, hidden, in place of an earlier one; false
    // when it cannot be made.
    bool openGUI();
    void showGUI();
    // A panel exists and its panel instance is missing or still plays
    // (and no owner ended it).
    bool isPlaying() const;
    // The panel goes, the instance is forgotten and the controller asks to go.
    void requestDelete() override;
    uSystemTutorialGUI* getGUI() const;

    // The script players' names.
    void createGUI() { openGUI(); }
    void kill() { requestDelete(); }

private:
    cUnitRef mGUI;
    static uSystemTutorialCtrl* mpInstance;
};
