#pragma once
// uCamera: the abstract base of every camera unit. A camera holds an eye, a
// target and an up vector with its projection parameters, and answers what
// the camera system asks once a frame: its view matrix, its projection matrix
// and the point it looks at. Matrices are row-vector, right-handed, with
// depth 0 to 1; fields of view are vertical and in degrees.
#include "app/unit/cUnit.h"
#include "core/math/KxMatrix44.h"

class uCamera : public cUnit {
    KX_DECLARE_CLASS(uCamera)

public:
    static constexpr f32 DEGREES_TO_RADIANS = 0.017453292f;

    void buildPropertyList(KxPropertyList& list) override;
    // Tells the camera system that the camera moved, then records the world
    // eye and target that this view gives.
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // Adds the offset to the eye and the target.
    virtual void translate(const KxVector3& offset);
    // The eye moved back along the view direction by the eye-to-target distance.
    virtual KxVector3 getViewTarget();
    virtual KxMatrix44 getViewMatrix() = 0;
    virtual KxMatrix44 getProjectionMatrix() = 0;

    const KxVector3& getWorldEye() const { return mWorldCameraPos; }

    // The eye of a view matrix: -(t × Rᵀ).
    static KxVector3 eyeOf(const KxMatrix44& view);
    // The matrix a unit gives for `joint` (a placed unit's world matrix), or
    // the identity for a unit without one.
    static KxMatrix44 unitMatrix(cUnit* unit, s32 joint);
    // True for a unit that is new or alive.
    static bool isLive(const cUnit* unit);

    f32 mFarPlane = 2000000.0f;
    f32 mNearPlane = 16.0f;
    f32 mAspect = 1.0f;
    f32 mFov = 40.0f;
    KxVector3 mCameraPos{0.0f, 200.0f, -700.0f, 0.0f};
    KxVector3 mCameraUp{0.0f, 1.0f, 0.0f, 0.0f};
    KxVector3 mTargetPos{0.0f, 200.0f, 0.0f, 0.0f};
    KxVector3 mWorldCameraPos{0.0f, 200.0f, -700.0f, 0.0f};
    KxVector3 mWorldTargetPos{0.0f, 200.0f, 0.0f, 0.0f};

protected:
    // The eye, target and up list shared by the cameras' property lists.
    void addViewProperties(KxPropertyList& list);
};
