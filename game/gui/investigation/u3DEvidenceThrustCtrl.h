#pragma once
// u3DEvidenceThrustCtrl: the 3D examination of an evidence item, one at a
// time. The player turns the item's model, points at a spot with the
// controller's pointer and presents it. Least form: the item it examines,
// its model and pointer, and the frame in which auto clear plays it; the
// item's archive, motion and camera set-up come later.
#include "game/app/sAutoPlay.h"
#include "game/unit/uAppUnit.h"

class uCoord;

class u3DEvidenceThrustCtrl : public uAppUnit {
    KX_DECLARE_CLASS(u3DEvidenceThrustCtrl)

public:
    u3DEvidenceThrustCtrl();
    ~u3DEvidenceThrustCtrl() override;
    static u3DEvidenceThrustCtrl* getInstance() { return mpInstance; }

    // Sets up evidence `evidenceId` shown by `model` (null for none):
    // auto-play learns its inspections and forgets an earlier choice.
    void setupItem(u32 evidenceId, uCoord* model);
    void move() override;

    u32 getEvidenceId() const { return mScreen.mEvidenceId; }
    f32 getPointerX() const { return mScreen.mPointerX; }
    f32 getPointerY() const { return mScreen.mPointerY; }
    void setPointer(f32 x, f32 y) {
        mScreen.mPointerX = x;
        mScreen.mPointerY = y;
    }
    void setPointerShown(bool shown) { mScreen.mPointerShown = shown; }

private:
    sAutoPlay::cEvidenceScreen mScreen;
    static u3DEvidenceThrustCtrl* mpInstance;
};
