#pragma once
// uDemoGUI: the base of the demo GUIs, which play a stage timeline on their
// own scheduler unit. Least form: attaching and detaching the timeline, and
// the wiring of the timeline's scene controllers of the current set, whose
// events come back to onSceneEvent.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class rScheduler;
class uScheduler;

class uDemoGUI : public uAppGUI {
    KX_DECLARE_CLASS(uDemoGUI)

public:
    explicit uDemoGUI(const char* path = nullptr) : uAppGUI(path) {}
    ~uDemoGUI() override;

    // Attaches `timeline` (frame 0, not looping, paused as asked) to the
    // GUI's scheduler, made on the scheduler line when there is none, runs
    // one move so the timeline's units exist, then wires its scene
    // controllers. False when no scheduler can be made.
    bool startScheduler(rScheduler* timeline, bool pause);
    // Detaches the timeline, wires again, deletes the scheduler unit and
    // then the GUI itself.
    void stopScheduler();
    // An event of a wired scene controller; the demo GUIs take none.
    virtual void onSceneEvent(u32 event, u32 first, u32 second);

    uScheduler* getScheduler() const;

private:
    static void relayEvent(cUnit* receiver, u32 event, u32 first, u32 second);
    // Each unit of the timeline that is a scene controller of the current
    // set gets this GUI as its event receiver.
    void wireSceneControllers();

    cUnitRef mpScheduler;
};
