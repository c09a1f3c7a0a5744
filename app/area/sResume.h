#pragma once
// sResume: pauses the game while it cannot be seen: while the main window is
// minimised and while the platform overlay is open. Each change sets or
// clears the main system's pause and runs the callbacks that other systems
// registered for suspending and resuming.
//
// The overlay notification arrives on the window thread; it is only queued
// there and acted on by the next checkWindowState on the game thread, so the
// pause and the callback lists are touched by one thread alone.
#include <mutex>
#include <vector>

#include "app/unit/cSystem.h"

class sResume : public cSystem {
    KX_DECLARE_CLASS(sResume)

public:
    using Callback = void (*)(void* user);
    enum Kind : u32 { KIND_SUSPEND = 0, KIND_RESUME = 1 };

    // Becomes the instance and registers for the overlay notification.
    sResume();
    ~sResume() override;
    static sResume* getInstance() { return mpInstance; }

    // Appends to the list of the kind; nothing without an instance or for
    // another kind.
    static void addCallback(void* user, Callback callback, u32 kind);
    // Removes the first entry of the kind's list with that user value.
    static void removeCallback(void* user, u32 kind);

    // The per-frame step: overlay changes queued since the last frame, then
    // the main window's minimised state.
    void checkWindowState();
    void update() override;

    bool isShown() const { return mShown; }

private:
    struct Entry {
        void* mpUser;
        Callback mCallback;
    };

    static void onOverlay(const void* data, u32 size, void* user);
    std::vector<Entry>* listOf(u32 kind);
    void suspend();
    void resume();
    static void run(const std::vector<Entry>& list);

    static sResume* mpInstance;

    std::vector<Entry> mSuspendList;
    std::vector<Entry> mResumeList;
    bool mShown = true;
    // Overlay changes (true: opened) in order of arrival.
    std::mutex mOverlayLock;
    std::vector<bool> mOverlayChanges;
};
