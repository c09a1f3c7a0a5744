#pragma once
// uBackLogGUICtrl: the back-log controller, created and deleted with the
// back log (GUI id 2). Each frame it opens the back log on the back-log
// button when the game allows it, closes it on the cancel button, and once
// the back log has come to rest calls the listeners registered for its
// opening or its closing.
#include <vector>

#include "app/unit/cUnit.h"

class uBackLogGUICtrl : public cUnit {
    KX_DECLARE_CLASS(uBackLogGUICtrl)

public:
    using Listener = void (*)(void* user);
    enum Pending : s32 { PENDING_NONE = 0, PENDING_OPEN = 1, PENDING_CLOSE = 2 };
    // App pad buttons: cancel closes, the back-log button opens; while one
    // of the held buttons is down nothing opens.
    static constexpr u32 BUTTON_CANCEL = 1;
    static constexpr u32 BUTTON_BACKLOG = 28;
    static constexpr u32 HELD_BLOCKERS[4] = {52, 54, 55, 53};
    static constexpr s32 SE_OPEN = 23;
    static constexpr s32 SE_CLOSE = 19;

    // The frame's step, in the move pass: it opens and closes GUIs.
    void move() override;

    void addOpenListener(void* user, Listener function) { mOpenListeners.push_back({user, function}); }
    void addCloseListener(void* user, Listener function) { mCloseListeners.push_back({user, function}); }
    // The first pair of `user` goes; the others keep their order.
    void removeOpenListener(void* user) { removeFrom(mOpenListeners, user); }
    void removeCloseListener(void* user) { removeFrom(mCloseListeners, user); }

    bool mOpened = false;
    s32 mPending = PENDING_NONE;

private:
    struct Entry {
        void* user;
        Listener function;
    };
    static void removeFrom(std::vector<Entry>& list, void* user);
    // Walks a copy, so that listeners may change the lists while they run;
    // their changes count from the next walk.
    static void callAll(const std::vector<Entry>& list);
    bool mayClose() const;
    bool mayOpen() const;

    std::vector<Entry> mOpenListeners;
    std::vector<Entry> mCloseListeners;
};
