#pragma once
// uSystemTutorialCtrl: the system tutorial, one controller at a time on unit
// line 15, which owns one uSystemTutorialGUI on line 16 (layout LAYOUT,
// messages MESSAGES). Least form: the GUI is made hidden, shown by the
// controller and plays until its end instance reports the end; the pages
// themselves come later.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/unit/uAppUnit.h"

class uSystemTutorialGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSystemTutorialGUI)

public:
    static constexpr const char* LAYOUT = "UI\\5_guide\\50_tutorial\\tutorial";
    static constexpr const char* MESSAGES = "msgCommon\\system_title_jpn";
    // Set when its instance 3 reports the end of the tutorial.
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

    // A new tutorial GUI on line 16 with its display bit clear, in place
    // of an earlier one.
    void createGUI();
    void showGUI();
    // False once the GUI reports its end, and without a GUI.
    bool isPlaying() const;
    // The GUI goes, the instance is forgotten and the controller asks to go.
    void kill();
    uSystemTutorialGUI* getGUI() const;

private:
    cUnitRef mGUI;
    static uSystemTutorialCtrl* mpInstance;
};
