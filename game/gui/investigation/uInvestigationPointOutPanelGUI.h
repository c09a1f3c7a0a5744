#pragma once
// uInvestigationPointOutPanelGUI: the event plate of the examination
// screens ("i_plate" of its layout) that shows one message text with an
// opening and closing animation; the point-out controller opens, fills and
// closes it. Without its layout the plate's sequences run a fixed number of
// frames, so that its owners keep their timing; it also moves aside while
// the cursor passes under it.
#include <string>

#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObjMessage;
class cGUIObjPolygon;

class uInvestigationPointOutPanelGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationPointOutPanelGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\invest_event_sub";
    static constexpr u32 SEQ_SHOWN = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_HIDE = 3;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 PRIORITY = 402;

    uInvestigationPointOutPanelGUI();
    void init() override;
    void move() override;

    // Instant: shown at once (sequence 1); else the opening (2).
    void open(bool instant);
    // Instant: stops and clears the shown bit; else the closing (3).
    void close(bool instant);
    void openWithSubMode(s32 mode);
    bool isAnimating() const;
    void finishSequence() { mSequenceDone = true; }
    // A sequence without the layout plays this many moves.
    s32 mSequenceFrames = 3;
    u32 getSequence() const { return mSequence; }
    bool isPressed() const { return mPressed; }
    // Keeps at most `length` bytes of `text` (null: none) and shows them on
    // the plate's text at page 0.
    void setText(const char* text, u32 length);
    // The whole text (null clears it), shown at once at `page`.
    void setPageText(const char* text, s32 page);
    const std::string& getText() const { return mText; }
    // False moves it aside, true brings it back.
    void dodge(bool back) { mMovingAside = !back; }
    bool isMovingAside() const { return mMovingAside; }

    cGUIInstAnimation* mpPlate = nullptr;
    cGUIObjMessage* mpText = nullptr;
    cGUIObjPolygon* mpHitWindow = nullptr;
    u8 mTextVisible = 1;
    s32 mSubMode = 0;
    bool mPressed = false;

private:
    void play(u32 sequence);
    void showText(s32 page);
    std::string mText;
    u32 mSequence = 0;
    bool mSequenceDone = true;
    s32 mSequenceLeft = 0;
    bool mMovingAside = false;
};
