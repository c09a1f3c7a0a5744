#pragma once
// uMsgInput: the message-input unit of the story (made by the scenario
// manager's setup on the script line). Least form of its word: each move,
// decide (app pad button 0) held and pressed, cancel (button 1) held and
// pressed; the panel and touch rules come with the message windows. The
// newest live input is the one the script players read.
#include "game/unit/uAppUnit.h"

class uMsgInput : public uAppUnit {
    KX_DECLARE_CLASS(uMsgInput)

public:
    static constexpr u32 DECIDE_HELD = 1u << 0;
    static constexpr u32 DECIDE_PRESSED = 1u << 1;
    static constexpr u32 CANCEL_HELD = 1u << 3;
    static constexpr u32 CANCEL_PRESSED = 1u << 4;

    uMsgInput();
    ~uMsgInput() override;
    void move() override;
    static uMsgInput* getCurrent() { return mpCurrent; }

    u32 mFlags = 0;

private:
    static uMsgInput* mpCurrent;
};
