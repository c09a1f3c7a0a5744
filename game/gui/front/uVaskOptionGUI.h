#pragma once
// uVaskOptionGUI (GUI id 71): the options screen of the collection and of
// the games. Its callers run it through its routine number: 1 opens it, 2
// it is open and shown, 3 after a game was loaded from it, 7 quit, 10
// closing or finished. Least form: the routines and bytes its callers read;
// the pages themselves come with the options' own work, so the open screen
// only waits for the back button (app pad button 1), which finishes it, and
// no page setting ever differs from its stored value. Its set-up applies the
// stored page-advance time to auto-play, and the two auto-play items write
// through to auto-play as the screen's items will.
#include "game/gui/framework/uAppGUI.h"

class uVaskOptionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uVaskOptionGUI)

public:
    enum Routine : u32 { IDLE = 0, OPEN = 1, SHOWN = 2, AFTER_LOAD = 3, QUIT = 7, FINISHED = 10 };

    uVaskOptionGUI();
    void buildPropertyList(KxPropertyList& list) override;
    // Hidden until opened.
    void init() override;
    void move() override;

    // The routine asked for, with sub-routine `subRoutine`.
    void setRoutine(u32 routine, u32 subRoutine = 0) { mRno = routine | subRoutine << 8; }
    u32 getRoutine() const { return mRno & 0xFFu; }
    // A setting of `page` differs from its stored value.
    bool isPageChanged(s32 page) const;
    // The page-advance time item (0-5): the option and auto-play's delay.
    static void setPageTime(u32 value);
    // The auto-play kind item: a running auto-play switches to the mode
    // the kind now chooses.
    static void setAutoPlayKind(u8 kind);
    // The entries read their settings again.
    void refreshEntries() { ++mRefreshCount; }
    u32 getRefreshCount() const { return mRefreshCount; }

    // Set when the player chose to load a game from the screen.
    u8 mLoadChosen = 0;
    u8 mOptionBytes[2] = {};
    // Set when the text language was switched to 1 on the screen.
    u8 mLanguageSwitched = 0;

private:
    // Closing with auto clear running keeps the scenario's auto-clear flag.
    void finish();

    u32 mRefreshCount = 0;
};
