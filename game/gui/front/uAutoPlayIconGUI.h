#pragma once
// uAutoPlayIconGUI (GUI id 68): the mark that auto-play runs, with one
// animated icon per mode ("i_play" for auto play, "i_clear" for auto
// clear), each with its caption picture. Auto-play's start shows it (appear
// animation, then the loop), its stop closes it (disappear animation); it
// hides while other screens cover the game, and sits lower while the life
// gauge is shown. State byte: 0 inactive, 1 appearing, 2 shown,
// 3 disappearing, 4 gone; the step byte orders each state's two steps.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObject;

class uAutoPlayIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uAutoPlayIconGUI)

public:
    enum State : u32 { INACTIVE = 0, APPEARING = 1, SHOWN = 2, DISAPPEARING = 3, GONE = 4 };
    // Sequences of the icons.
    static constexpr u32 SEQ_LOOP = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_DISAPPEAR = 3;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 FLOW_SHOW = 3;
    static constexpr u32 DRAW_PRIORITY = 640;
    // Draw view 8: the overlay branch of the frame, after the camera views.
    static constexpr u32 DRAW_VIEW_OVERLAY = 1u << 8;

    uAutoPlayIconGUI();
    // Finds the parts, hides the unit and stops its flow; a running
    // auto-play starts the appear at once. Answers whether it ran.
    bool setup();
    void init() override { setup(); }
    void move() override;
    void draw(cDraw& draw) override;

    void show();
    void close();
    // The anchor's height: lower while the life gauge is shown.
    void updatePosition();
    // Whether nothing covers the game.
    bool isShowAllowed() const;

    u32 getState() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }

    u32 mPosY = 90;
    u32 mPosYGauge = 166;
    cGUIInstAnimation* mpIconPlay = nullptr;
    cGUIInstAnimation* mpIconClear = nullptr;
    cGUIObject* mpCaptionPlay = nullptr;
    cGUIObject* mpCaptionClear = nullptr;
    cGUIInstNull* mpAnchor = nullptr;

private:
    void setState(u32 state, u32 step) { mRno = (mRno & ~0xFFFFu) | state | step << 8; }
    void startShowFlow();
    cGUIInstAnimation* currentIcon() const;
    void refreshParts();
    void runState();
    cGUIInstAnimation* findAnimation(const char* name);
    cGUIObject* findTexture(cGUIInstAnimation* icon, const char* name);
};
