#pragma once
// The investigation screen, its pointer and the move screen. Least forms:
// what auto clear reads and writes of them (the views, the pointer's
// position, the move list's places and highlight); each is the screen of
// its kind while it lives (the first one made).
#include "game/gui/framework/uAppGUI.h"
#include "game/unit/uAppUnit.h"

class cResource;

// A unit of its own, not a GUI of the registry.
class uInvestigationGUI : public uAppUnit {
    KX_DECLARE_CLASS(uInvestigationGUI)

public:
    uInvestigationGUI();
    ~uInvestigationGUI() override;
    static uInvestigationGUI* getInstance() { return mpInstance; }

    u32 getViewCount() const { return mViewCount; }
    u32 getCurrentView() const { return mCurrentView; }
    bool canTurnToView0() const { return mCanTurnToView0; }
    bool canTurnToView1() const { return mCanTurnToView1; }

    u32 mViewCount = 1;
    u32 mCurrentView = 0;
    bool mCanTurnToView0 = false;
    bool mCanTurnToView1 = false;

    // The place's layout parameter the investigation points at (held with a
    // reference of its own), the controller's mode word, and the word the
    // place's layout scheduler sets once the layout is ready.
    void setLayoutParameter(cResource* parameter);
    cResource* getLayoutParameter() const { return mpLayoutParameter; }
    u32 mMode = 0;
    s32 mLayoutReady = 0;
    // Busy while an examination runs (least form: set by its owner); the
    // sub-panel's buttons hold still meanwhile.
    bool isBusy() const { return mBusy; }
    bool mBusy = false;

private:
    static uInvestigationGUI* mpInstance;
    cResource* mpLayoutParameter = nullptr;
};

class uInvestigationPointGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationPointGUI)

public:
    uInvestigationPointGUI();
    ~uInvestigationPointGUI() override;
    static uInvestigationPointGUI* getInstance() { return mpInstance; }

    f32 getPointerX() const { return mPointerX; }
    f32 getPointerY() const { return mPointerY; }
    void setPointerX(f32 x) { mPointerX = x; }
    void setPointerY(f32 y) { mPointerY = y; }

    f32 mPointerX = 0.0f;
    f32 mPointerY = 0.0f;

private:
    static uInvestigationPointGUI* mpInstance;
};

class uMoveMainGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoveMainGUI)

public:
    static constexpr u32 ENTRY_MAX = 10;

    uMoveMainGUI();
    ~uMoveMainGUI() override;
    static uMoveMainGUI* getInstance() { return mpInstance; }

    u32 getEntryCount() const { return mEntryCount < ENTRY_MAX ? mEntryCount : ENTRY_MAX; }
    // The place of entry i, 0 past the list.
    u32 getPlaceId(u32 entry) const { return entry < getEntryCount() ? mPlaceIds[entry] : 0; }
    u32 getHighlighted() const { return mHighlighted; }
    void selectNext();
    void selectPrevious();

    u32 mEntryCount = 0;
    u32 mPlaceIds[ENTRY_MAX] = {};
    u32 mHighlighted = 0;

    // While the screen waits for input, a running auto-play picks the
    // destination.
    void move() override;
    bool mWaitingInput = false;

private:
    static uMoveMainGUI* mpInstance;
};
