#pragma once
// uInvestigationPointOutPanelGUI: the panel with the point-out's question.
// Least form: show and hide with their sequences, the text it holds and
// whether it has moved aside for the cursor; the layout comes later.
#include <string>

#include "game/gui/framework/uAppGUI.h"

class uInvestigationPointOutPanelGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationPointOutPanelGUI)

public:
    static constexpr u32 SEQ_SHOWN = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_HIDE = 3;

    // Mode 0 shows at once (sequence 1), mode 1 plays sequence 2.
    void show(u32 mode);
    // Immediate: stops and clears the show bit; else plays sequence 3.
    void hide(bool immediate);
    bool isAnimating() const { return (mSequence == SEQ_APPEAR || mSequence == SEQ_HIDE) && !mSequenceDone; }
    void finishSequence() { mSequenceDone = true; }
    // A sequence plays this many moves (least form of the layout's length).
    s32 mSequenceFrames = 3;
    void move() override;
    u32 getSequence() const { return mSequence; }
    bool isPressed() const { return mPressed; }
    // Keeps at most `length` bytes of `text` (null: none).
    void setText(const char* text, u32 length);
    const std::string& getText() const { return mText; }
    // False moves it aside, true brings it back.
    void dodge(bool back) { mMovingAside = !back; }
    bool isMovingAside() const { return mMovingAside; }

    bool mPressed = false;

private:
    void play(u32 sequence);
    std::string mText;
    u32 mSequence = 0;
    bool mSequenceDone = true;
    s32 mSequenceLeft = 0;
    bool mMovingAside = false;
};
