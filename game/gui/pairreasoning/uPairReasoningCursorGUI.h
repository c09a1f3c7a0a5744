#pragma once
// uPairReasoningCursorGUI: the pointer the player moves over the scene in
// pair reasoning. It reads no input: the controller places it in screen
// pixels (clamped to the move area it gives), asks where it is and switches
// its look over a spot. Created hidden; the shown bit is what the
// controller tests before it moves the pointer.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjPolygon;

class uPairReasoningCursorGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningCursorGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_cursor";
    static constexpr u32 SEQUENCE_NORMAL = 1;
    static constexpr u32 SEQUENCE_CENTRED = 2;
    static constexpr u32 SEQUENCE_DECIDE = 10009;
    static constexpr u32 SEQUENCE_OVER = 1000000;
    static constexpr u32 SEQUENCE_OVER_FLAGGED = 1000001;

    uPairReasoningCursorGUI();
    void init() override;

    void show(bool centre);
    void hide();
    void setHighlight(bool over);
    void setPointHighlight(bool over, s32 point);
    void playDecide();
    bool isPlayingDecide() const;
    // Left, top, right, bottom in screen pixels.
    void setMoveArea(const s32 (&area)[4]);
    f32 getScreenX() const;
    f32 getScreenY() const;
    void setScreenX(f32 x);
    void setScreenY(f32 y);
    void centreOnViewport();
    bool hasInstance() const { return mpCursor != nullptr; }
    u32 getCursorSequence() const;

    cGUIInstNull* mpNull = nullptr;
    cGUIInstAnimation* mpCursor = nullptr;
    cGUIObjPolygon* mpArea = nullptr;
    cGUIObjPolygon* mpEviArea = nullptr;
    s32 mMoveArea[4] = {};

private:
    void playCursor(u32 sequence);
    // Axis 0 x, 1 y.
    f32 scaleOf(u32 axis) const;
    void place(u32 axis, f32 value);
};
