#pragma once
// The culling and drawing shape of a light's reach: a sphere or a cone with
// a world matrix that scales and places the scene's shared unit meshes,
// and an overlap test against an oriented box. Both enlarge the reach by
// 1 / cos 22.5 degrees so that the coarse meshes enclose it.
#include "core/math/KxMatrix44.h"
#include "geometry/contact/KxFrustum.h"
#include "geometry/shape/KxShapeValues.h"

class cDraw;

class cLightVolume {
public:
    static constexpr f32 MESH_SCALE = 1.0823922f;

    virtual ~cLightVolume() = default;
    virtual const KxMatrix44& getMatrix() const = 0;
    // The mesh as a non-indexed triangle list with the current draw state;
    // false when the scene has no such mesh or nothing was recorded.
    virtual bool drawMesh(cDraw& context) const = 0;
    virtual bool overlaps(const KxOBB& box) const = 0;

protected:
    // The mesh of the scene's table, its vertex count from the buffer's size.
    static bool drawSceneMesh(cDraw& context, u32 mesh);
};

class cSphereLightVolume : public cLightVolume {
public:
    void setup(const KxVector3& position, f32 radius);
    const KxMatrix44& getMatrix() const override { return mMatrix; }
    bool drawMesh(cDraw& context) const override;
    bool overlaps(const KxOBB& box) const override;
    const KxSphere& getSphere() const { return mSphere; }

private:
    KxMatrix44 mMatrix = KxMatrix44::identity();
    KxSphere mSphere{{1.0f, 1.0f, 1.0f}, 1.0f};
};

class cConeLightVolume : public cLightVolume {
public:
    // Apex at `position`, axis `direction` (unit length), full cone angle
    // in degrees, reach `range`.
    void setup(const KxVector3& position, const KxVector3& direction, f32 coneDegrees, f32 range);
    const KxMatrix44& getMatrix() const override { return mMatrix; }
    bool drawMesh(cDraw& context) const override;
    bool overlaps(const KxOBB& box) const override;
    const KxFrustum& getFrustum() const { return mFrustum; }
    // The rotation that takes the mesh's -Z axis onto a direction.
    static KxQuaternion rotationOf(const KxVector3& direction);

private:
    KxMatrix44 mMatrix = KxMatrix44::identity();
    KxFrustum mFrustum{1.5707964f, 1.0f, 0.5f, 1.5f};
};
