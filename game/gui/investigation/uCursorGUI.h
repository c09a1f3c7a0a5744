#pragma once
// uCursorGUI: the examine cursor, a mark its owner moves over a picture or an
// evidence model in screen units from the screen centre. "Null" carries the
// position, "i_invest_cursor" is the mark with its sequences. The cursor
// reads no input itself; its owners move it, ask where it is and switch its
// look over a spot.
#include "core/math/KxRect.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjPolygon;

class uCursorGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCursorGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\invest_cursor";
    static constexpr u32 SEQ_NORMAL = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_DECIDE = 10009;
    static constexpr u32 SEQ_SPOT = 1000000;
    static constexpr u32 SEQ_SPOT_ALT = 1000001;
    static constexpr u32 PRIORITY = 50;

    uCursorGUI();
    // Loads the layout playing, binds its parts, hides the cursor and takes
    // its bounds from the screen.
    void init() override;
    // Binds the layout's parts (only those of the expected classes).
    void bindParts();

    // Shows the cursor; re-centred it plays its appear sequence. Shown
    // already, it only ends a decide sequence that has finished.
    void show(bool recentre);
    void hide();
    void playDecide();
    void setOnSpot(bool onSpot, bool variant);
    // Over a spot and shown.
    bool getState() const;

    // Screen units from the centre; 0 without the "Null" anchor.
    f32 getScreenX() const;
    f32 getScreenY() const;
    // Clamped into the bounds; nothing without the anchor.
    void setScreenX(f32 x);
    void setScreenY(f32 y);
    void setBounds(const KxRect& bounds);
    KxRect getBounds() const { return {mMinX, mMinY, mMaxX, mMaxY}; }

    bool isSequenceFinished() const;
    // The appear or decide sequence still plays.
    bool isAnimating() const;
    bool hasAnchor() const { return mpAnchor != nullptr; }
    // The mark's sequence (0 without the mark).
    u32 getSequence() const;

    cGUIInstNull* mpAnchor = nullptr;
    cGUIInstAnimation* mpPointer = nullptr;
    cGUIObjPolygon* mpArea = nullptr;
    cGUIObjPolygon* mpEviArea = nullptr;
    s32 mMinX = 0;
    s32 mMinY = 0;
    s32 mMaxX = 400;
    s32 mMaxY = 240;

private:
    void play(u32 sequence);
    // ± half the screen rectangle of the app camera.
    void takeScreenBounds();
    KxVector2 scale() const;
};
