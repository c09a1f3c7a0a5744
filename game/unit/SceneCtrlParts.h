#pragma once
// What the scene controllers of both episode sets share: the four events
// handed back to the GUI that plays their timeline, through a receiver held
// by unit reference, and the game flag their "FlagSet" event writes. Each
// set's controller (nQK::uSceneCtrl, nVX::uSceneCtrl) derives from its unit
// base and from this, and registers these under its own property names.
#include "app/unit/cUnitRef.h"
#include "platform/types.h"

class cUnit;

class SceneCtrlParts {
public:
    // Called as callback(receiver, event number, first argument, second argument).
    using EventCallback = void (*)(cUnit* receiver, u32 event, u32 first, u32 second);

    SceneCtrlParts() = default;
    SceneCtrlParts(const SceneCtrlParts&) = delete;
    SceneCtrlParts& operator=(const SceneCtrlParts&) = delete;
    ~SceneCtrlParts() { mEventReceiver.set(nullptr); }

    // The receiver is held through a unit reference: no call once it is gone.
    void setEventReceiver(cUnit* receiver, EventCallback callback);
    cUnit* getEventReceiver() const { return mEventReceiver.get(); }

    void fireEvent0(u64 arguments) { fireEvent(0, arguments); }
    void fireEvent1(u64 arguments) { fireEvent(1, arguments); }
    void fireEvent2(u64 arguments) { fireEvent(2, arguments); }
    void fireEvent3(u64 arguments) { fireEvent(3, arguments); }
    // A non-zero argument sets (mFlagState) or clears flag (mFlagType, mFlagNo).
    void flagSet(u32 argument);
    u32 getFlagType() const { return mFlagType; }
    void setFlagType(u32 type) { mFlagType = type; }

    u32 mFlagType = 0;
    u32 mFlagNo = 0;
    bool mFlagState = false;

private:
    // Arguments: the first in the low word, the second in the high word.
    void fireEvent(u32 event, u64 arguments);

    cUnitRef mEventReceiver;
    EventCallback mpEventCallback = nullptr;
};
