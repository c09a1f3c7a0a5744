#pragma once
// uModelPlaneClip: an animated model that keeps a plane moving with it: a
// normal, a point offset from the model's world translation, and the plane
// distance d of n . p + d = 0, recomputed every move while clipping is on.
// The plane is kept for readers of the unit; its drawing is uModel's.
#include "model/animated/uModel.h"

class uModelPlaneClip : public uModel {
    KX_DECLARE_CLASS(uModelPlaneClip)

public:
    uModelPlaneClip() = default;

    void buildPropertyList(KxPropertyList& list) override;
    // uModel's move, then the distance when mEnableClip is set (slot 8).
    void move() override;

    KxVector3 getPlaneNormal() const { return {mPlane.x, mPlane.y, mPlane.z, 0.0f}; }
    KxVector3 getPlaneOffset() const { return mPlaneOffset; }
    f32 getPlaneDistance() const { return mPlane.w; }
    // The normal made unit length; one shorter than 2^-23 is kept as given.
    // The distance stays until the next move with clipping or offset change.
    void setPlaneNormal(KxVector3 normal);
    // The offset, then the distance from the current world translation.
    void setPlaneOffset(KxVector3 offset);

    bool mEnableClip = false;

private:
    void updatePlaneDistance();

    KxVector3 mPlaneOffset{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector4 mPlane{0.0f, 1.0f, 0.0f, 0.0f};
};
