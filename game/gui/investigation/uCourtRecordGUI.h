#pragma once
// uCourtRecordGUI: the court record (GUI id 34). Least form: the reload of
// the add-on episodes' name and caption messages, counted, its state byte
// (the unit's routine) and the evidence detail's two tests that auto-play
// paces by; the record's views come later.
#include "game/gui/framework/uAppGUI.h"

class uCourtRecordGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCourtRecordGUI)

public:
    // The evidence detail view.
    struct cDetail {
        // Either of its two animation routines runs.
        bool isAnimating() const { return mAnimating; }
        // Its own timer is at or below 0.
        bool isTimerElapsed() const { return mTimer <= 0.0f; }
        bool mAnimating = false;
        f32 mTimer = 0.0f;
    };

    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

    cDetail mDetail;

private:
    u32 mAddOnNameLoads = 0;
};
