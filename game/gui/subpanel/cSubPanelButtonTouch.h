#pragma once
// cSubPanelButtonTouch: the pointer state of one sub-panel button or touch
// area. Least form: the touch flag word that a button's touch update writes
// and the flag queries its readers make; the updates come with the panels.
#include "core/object/KxObject.h"

class cSubPanelButtonTouch : public KxObject {
    KX_DECLARE_CLASS(cSubPanelButtonTouch)

public:
    // Bits of mFlag[0].
    static constexpr u32 HELD = 1u << 0;
    static constexpr u32 CLICKED = 1u << 1;
    static constexpr u32 PRESSED_NOW = 1u << 2;
    static constexpr u32 CANCELLED = 1u << 3;
    static constexpr u32 FRESH_PRESS = 1u << 4;

    // Each false unless the sub-panel controller's input is open.
    bool isHeld() const { return testFlag(HELD); }
    bool isClicked() const { return testFlag(CLICKED); }
    bool isPressedNow() const { return testFlag(PRESSED_NOW); }
    bool isCancelled() const { return testFlag(CANCELLED); }
    bool isFreshPress() const { return testFlag(FRESH_PRESS); }
    // Clicked with the pointer's flick (or tap without a flick) this frame.
    bool isFlickLeft() const;
    bool isFlickRight() const;
    bool isTap() const;

    u32 mFlag[1] = {};
    bool mEnable = true;

private:
    bool testFlag(u32 mask) const;
};
