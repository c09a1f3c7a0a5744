#pragma once
// uInvestigationPointGUI: the examination's pointer. It keeps two positions:
// the drawn one (its "Null" anchor, which the pick uses) and a stored one in
// pixels from the viewport centre (which the camera turning uses). Its
// sequences show appear, normal, over a spot, decide and hidden, and its
// depth follows the owner's depth probe.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjPolygon;
class uInvestigationGUI;

class uInvestigationPointGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationPointGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\invest_cursor";
    static constexpr u32 SEQ_NORMAL = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_DECIDE = 10009;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 SEQ_SPOT = 1000000;
    static constexpr u32 SEQ_SPOT_EXAMINED = 1000001;
    static constexpr u32 PRIORITY = 50;
    using Routine = void (uInvestigationPointGUI::*)();

    uInvestigationPointGUI();
    ~uInvestigationPointGUI() override;
    // The first pointer made, while it lives.
    static uInvestigationPointGUI* getInstance() { return mpInstance; }
    void init() override;
    void move() override;

    void show();
    void hide();
    void playDecide();
    void showHitMark(bool examined);
    void showNormal();
    bool isBusy() const;
    void recentre();
    void setPosX(f32 x);
    void setPosY(f32 y);
    void setDepth(f32 z);
    void placeAt(f32 x, f32 y);
    void moveBy(const KxVector2& delta);
    void setHold(bool on) { mHold = on ? 1 : 0; }

    // The drawn position in pixels from the viewport centre, and its depth.
    f32 getPixelX() const;
    f32 getPixelY() const;
    f32 getDepth() const;
    // The drawn position in layout units.
    f32 getLayoutX() const;
    f32 getLayoutY() const;
    u32 getSequence() const;
    bool isAnimationFinished() const;

    void routineIdle() {}
    void routineAppear();
    void routineTurnThenShow();
    void routineDecideEnd();

    Routine mRoutine = &uInvestigationPointGUI::routineIdle;
    uInvestigationGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpPointer = nullptr;
    cGUIInstNull* mpAnchor = nullptr;
    cGUIObjPolygon* mpArea = nullptr;
    cGUIObjPolygon* mpEviArea = nullptr;
    u8 mHold = 0;
    u8 mMoved = 0;
    f32 mPosX = 0.0f;
    f32 mPosY = 0.0f;

private:
    void play(u32 sequence);
    KxVector2 scale() const;
    bool hasCentredMode() const;
    static uInvestigationPointGUI* mpInstance;
};
