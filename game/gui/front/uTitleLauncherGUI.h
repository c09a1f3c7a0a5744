#pragma once
// uTitleLauncherGUI (GUI id 27): the collection's title screen, the title
// logo over a menu of up to five panels and a help line for the panel under
// the cursor. It reads no input: the launcher area (aScrnLauncher) calls
// its operations. With a saved game (save state 1 or 2) the panels are
// continue, episode sets, load, extras and options (messages 0-4 of
// "msgCommon\title_launcher_jpn"); without one (save state 0) three panels
// show messages 1, 3 and 4. Help texts are the label's message plus 5.
// Instances the layout lacks are skipped by every operation; the intro's
// own animation is the layout's.
#include "game/gui/front/TitleGUIParts.h"

class cGUIInstance;
class cGUIObject;

class uTitleLauncherGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTitleLauncherGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\title_top_quendarils_jpn";
    static constexpr const char* MESSAGES = "msgCommon\\title_launcher_jpn";
    static constexpr s32 PANEL_NUM = 5;
    static constexpr s32 DESCRIPTION_OFFSET = 5;
    static constexpr u32 FLOW_INTRO = 3;
    static constexpr u32 FLOW_MENU = 4;
    enum SaveState : s32 { SAVE_STATE_NONE = 0, SAVE_STATE_AUTO_ONLY = 1, SAVE_STATE_GAME = 2 };
    enum LogoSequence : u32 { LOGO_IDLE = 1, LOGO_ASIDE = 10009, LOGO_RESTING = 1000008, LOGO_DECIDED = 1000009 };

    uTitleLauncherGUI();
    void buildPropertyList(KxPropertyList& list) override;
    // The layout, the save mode, the texts and the remembered cursor; hidden
    // and stopped, routine 1.
    void init() override;
    // The title logo's object 17 stays hidden.
    void move() override;

    // The intro or the menu flow is running (flow record 3 or 5).
    bool isBusy();
    // Shows the screen with the intro flow (or the menu flow): the menu at
    // once while the launcher's skip-intro flag is set, else the title alone.
    void open(bool withIntro);
    // The menu comes in after the intro.
    void showMenu();
    bool isLogoFinished();
    // The cursor panel lit and the help line shown.
    void focus();
    // The cursor on `index`; true (and nothing changes) when it was there.
    bool setCursor(s32 index);
    // Down and up over the layout's panels, wrapping; false when the cursor
    // lies beyond the layout's last panel (down) or is negative (up).
    bool selectNext();
    bool selectPrev();
    // The cursor on `index` with its help line; always true.
    bool selectAt(s32 index);
    bool isPanelShown(s32 index);
    // The pointer on the instance's "pg_hit" object.
    bool isPointerOn(cGUIInstance* instance);
    void decide();
    // Every present panel's animation has ended.
    bool arePanelsFinished();
    void close();
    // From the used game slots: 2 for one of 0-19, 1 for slot 20 alone.
    void refreshSaveState();
    s32 getSaveState() const { return mSaveState; }

    void setLogoSequence(u32 sequence);
    void setTextSequence(u32 sequence);
    void setTextVisible(bool on);
    cGUIInstance* getLogoInstance() const { return mpLogo; }
    cGUIInstance* getPanel(s32 index) const { return index >= 0 && index < PANEL_NUM ? mPanels[index].mpInstance : nullptr; }
    const char* getLabel(s32 index) const;
    const char* getHelp(s32 index) const;
    // The last panel of the layout the save mode shows.
    s32 lastPanel() const { return mSaveState == SAVE_STATE_NONE ? 2 : PANEL_NUM - 1; }

    s32 mCursor = 0;
    s32 mSaveState = SAVE_STATE_NONE;

private:
    struct Panel {
        cGUIInstance* mpInstance = nullptr;
        cGUIObject* mpLabel = nullptr;
        s32 mLabel = -1;
        s32 mHelp = -1;
    };
    void prepareTexts();
    void showLabels();
    void showHelp();
    // Panels 3 and 4 hidden and out of the hit tests without a saved game.
    void hideSparePanels();

    Panel mPanels[PANEL_NUM];
    cGUIMessageFile mMessages;
    cGUIInstance* mpLogo = nullptr;
    cGUIObject* mpLogoHidden = nullptr;
    cGUIInstance* mpText = nullptr;
    cGUIObject* mpTextObject = nullptr;
};
