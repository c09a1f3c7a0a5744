#pragma once
// uFreeCamera: the plain perspective camera. Its eye and target are set
// directly, may follow units (or joints of them), and can be flown with a
// game pad: the left stick moves, the right stick looks around.
#include "app/unit/cUnitRef.h"
#include "render/camera/uCamera.h"

class uFreeCamera : public uCamera {
    KX_DECLARE_CLASS(uFreeCamera)

public:
    // Pad step size: an analog value divided by this, truncated.
    static constexpr s32 ANALOG_STEP = 8191;
    // A sixth of a degree, in radians: half the turn of one look step.
    static constexpr f32 LOOK_STEP = 0.002908882f;

    void buildPropertyList(KxPropertyList& list) override;
    // Drops dead parent and target units, then flies the camera with its pad.
    void move() override;
    void translate(const KxVector3& offset) override;
    KxVector3 getViewTarget() override;
    KxMatrix44 getViewMatrix() override;
    KxMatrix44 getProjectionMatrix() override;

    cUnit* getParent() const { return mpParent.get(); }
    cUnit* getTarget() const { return mpTarget.get(); }
    void setParent(cUnit* parent, s32 joint) {
        mpParent.set(parent);
        mParentNo = joint;
    }
    void setTarget(cUnit* target, s32 joint) {
        mpTarget.set(target);
        mTargetNo = joint;
    }

    s32 mParentNo = -1;
    s32 mTargetNo = -1;
    s32 mControlPad = -1;
    KxVector3 mControlSpeed{1.0f, 1.0f, 1.0f, 0.0f};
    bool mPadControl = false;

    // One step of pad flying with a held-button word and the four analog
    // values (right x, right y, left x, left y).
    void flyWithPad(u32 held, const s32 (&analog)[4]);

private:
    void dolly(f32 step);
    void look(f32 pitchStep, f32 yawStep);

    cUnitRef mpParent;
    cUnitRef mpTarget;
};
