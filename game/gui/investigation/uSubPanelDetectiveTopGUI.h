#pragma once
// uSubPanelDetectiveTopGUI: the detective part's four-panel index menu on the
// lower sub-panel (investigate, talk, move, present). It shows the panels,
// keeps a cursor on one, takes keys and pointer input and reports the chosen
// panel; the sub-panel controller opens and closes it and turns the choice
// into its next state. Auto clear steers it while auto-play runs.
#include "core/object/KxObject.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObject;
class cGUIObjMessage;
class rGUIMessage;

// One panel: its icons, caption, hit polygon, look and availability.
class cSubPanelDetectiveTopPanel : public KxObject {
    KX_DECLARE_CLASS(cSubPanelDetectiveTopPanel)

public:
    enum Look : s32 { LOOK_NORMAL, LOOK_APPEAR, LOOK_DISAPPEAR, LOOK_SELECTED, LOOK_DECIDED };

    // Kept only when the instance is an animation; binds the children.
    void bind(uAppGUI& owner, cGUIInstance* instance, u32 index, const char* caption);
    void setEnabled(bool enabled);
    void setLook(s32 look);
    bool isAnimating() const;
    bool isClosingOrDecided() const;
    bool hitTest(const KxVector2& point) const;
    // The instance's sequence; without an instance the last one requested.
    u32 getSequence() const;
    bool isFinished() const;
    bool isEnabled() const { return mEnabled != 0; }

    uAppGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpInstance = nullptr;
    cGUIObjMessage* mpName = nullptr;
    s32 mLook = LOOK_NORMAL;
    u8 mEnabled = 1;
    // What the panel shows while no instance is bound.
    u32 mSequence = 1;
    bool mFinished = true;
};

class uSubPanelDetectiveTopGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelDetectiveTopGUI)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\13_dtc\\dtc_index_sub";
    static constexpr u32 PANEL_NUM = 4;
    static constexpr u32 NONE = PANEL_NUM;
    enum Routine : u8 { ROUTINE_CLOSED, ROUTINE_OPENING, ROUTINE_CLOSING, ROUTINE_RUNNING };
    enum PointerStep : u8 { POINTER_NONE, POINTER_ON_SELECTED, POINTER_HANDLED, POINTER_ON_BUTTONS };

    uSubPanelDetectiveTopGUI();
    ~uSubPanelDetectiveTopGUI() override;
    void init() override;
    void move() override;
    // Binds the panels to the layout's instances, with their captions.
    void bindParts();

    void open(bool instant = false);
    void close(bool instant);
    void select(u32 index, bool withSound);
    void selectNext();
    void selectPrevious();
    void decideCurrent();
    u32 hitPanel(const KxVector2& point) const;
    bool isAnimating() const;
    bool isAnyClosing() const;

    u32 getCursor() const { return mCursor; }
    bool isItemEnabled(u32 item) const { return item < PANEL_NUM && mPanels[item].isEnabled(); }
    // The panel last decided; NONE while none is.
    u32 getChosenEntry() const { return mChosenEntry; }
    u8 getRoutine() const { return u8(mRno & 0xFFu); }
    u8 getPointerStep() const { return u8((mRno >> 8) & 0xFFu); }
    void setRoutine(u32 value) { mRno = (mRno & ~0xFFu) | (value & 0xFFu); }

    cSubPanelDetectiveTopPanel mPanels[PANEL_NUM];
    rGUIMessage* mpMessages = nullptr;
    u32 mCursor = NONE;
    u32 mChosenEntry = NONE;
    s32 mTouchX = 0, mTouchY = 0;
    // Set when the pointer was released on the selected panel.
    bool mPointerDecided = false;
    cTouchCtrl mTouch;
    cButtonGuideRequest mGuideFull;
    cButtonGuideRequest mGuideShort;

private:
    void setPointerStep(u32 step) { mRno = (mRno & ~0xFF00u) | ((step & 0xFFu) << 8); }
    void lookSelection();
    void walk(u32 by);
    void inputStep();
    void pointerStep();
    void removeGuide();
    void restartHelpers();
    void fillGuides();
    bool panelsAnimating() const;
};
