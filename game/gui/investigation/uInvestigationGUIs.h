#pragma once
// The move screen's place list (least form: what auto clear reads and
// writes of it), with the examination's controller and pointer for the
// callers that reach all three through this header.
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"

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
