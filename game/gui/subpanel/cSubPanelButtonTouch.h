#pragma once
// cSubPanelButtonTouch: the pointer state of one sub-panel button. Each frame
// it turns the pointer button (game button 49) and the hit test of the
// button's instance into hold, click, slide-off and repeat flags that the
// panel and the script players poll.
#include "core/object/KxObject.h"

class cGUIInstance;
class cGUIObjPolygon;
class uAppGUI;

class cSubPanelButtonTouch : public KxObject {
    KX_DECLARE_CLASS(cSubPanelButtonTouch)

public:
    enum Flag : u32 {
        FLAG_HELD = 1u << 0,
        FLAG_CLICKED = 1u << 1,
        FLAG_FIRST = 1u << 2,
        FLAG_SLID_OFF = 1u << 3,
        FLAG_FRESH = 1u << 4,
        FLAG_PULSE = 1u << 5,
        FLAG_REPEATING = 1u << 6,
    };

    void buildPropertyList(KxPropertyList& list) override;

    // Takes the panel and the button's instance; the instance reacts to the
    // mouse and its "pg_touch" polygon (when it has one) narrows the hit.
    void bind(uAppGUI* owner, cGUIInstance* instance);
    // The pointer lies on the button.
    bool isPointerOn();
    // One frame of the flags; `forceOff` clears them.
    void update(bool forceOff, bool useHitTest);
    void updateHit(bool forceOff) { update(forceOff, true); }
    // The page-clear panel's form: hold and release come from the gestures.
    void updateByGesture(bool forceOff);
    void clear() {
        mFlag[0] = 0;
        mRepeatTimer = 0.0f;
    }

    // ---- Flags (false while input is closed) ----
    bool isHeld() const { return test(FLAG_HELD); }
    bool isClicked() const { return test(FLAG_CLICKED); }
    bool isPressedNow() const { return test(FLAG_FIRST); }
    bool isCancelled() const { return test(FLAG_SLID_OFF); }
    bool isFreshPress() const { return test(FLAG_FRESH); }
    bool isRepeatPulse() const { return test(FLAG_PULSE); }
    bool isFlickLeft() const;
    bool isFlickRight() const;
    bool isTap() const;

    cGUIInstance* getInstance() const { return mpInst; }
    cGUIObjPolygon* getPolygon() const { return mpPolygon; }

    cGUIInstance* mpInst = nullptr;
    cGUIObjPolygon* mpPolygon = nullptr;
    uAppGUI* mpOwner = nullptr;
    u32 mFlag[1] = {};
    bool mEnable = true;
    f32 mRepeatTimer = 0.0f;
    f32 mRepeatStart = 30.0f;
    f32 mRepeatNext = 10.0f;
    bool mGestureLatch = false;

private:
    bool test(u32 bit) const;
    void stopRepeat();
    void stepRepeat();
};
