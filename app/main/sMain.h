#pragma once
// Least form of the main system base, as far as the application object uses
// it: creation through the class record, the instance pointer, the closing
// flag, canClose, requestExit and a frame that keeps the pace but does no
// work. The main system issues replace it.
#include <atomic>

#include "app/unit/cSystem.h"

class sMain : public cSystem {
    KX_DECLARE_CLASS(sMain)

public:
    static constexpr u32 FRAME_RATE = 30;

    // Becomes the instance; called from other threads, so it always locks.
    sMain();
    // Clears the instance, then releases the core's memory (kxCoreTeardown):
    // the last step of the program's work.
    ~sMain() override;

    static sMain* getInstance() { return mpInstance; }

    // Whether a close of the main window may end the program.
    virtual bool canClose();
    // Marks the main system closing and sends the destroy of the main window,
    // which runs on the window thread while the caller waits.
    void requestExit();
    bool isClosing() const { return mClosing.load(); }

    // One frame: waits for the frame's time at FRAME_RATE frames a second.
    void update() override;

protected:
    // Releasing the core's memory ends every heap; test systems that outlive
    // no heap can turn it off.
    bool mReleaseCoreOnDestroy = true;

private:
    static sMain* mpInstance;
    std::atomic<bool> mClosing{false};
    s64 mNextFrame = 0;
};

// Least form of the game's main system.
class sSkeletonMain : public sMain {
    KX_DECLARE_CLASS(sSkeletonMain)

public:
    static sSkeletonMain* getInstance() { return mpInstance; }
    sSkeletonMain();
    ~sSkeletonMain() override;

private:
    static sSkeletonMain* mpInstance;
};
