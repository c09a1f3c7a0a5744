#pragma once
// KxGeometry: the base of every shape object. A shape holds one value record
// (KxShapeValues.h) and a type code; the virtual operations give its bounds,
// degeneracy, transform and copy, its binary value and, one slot per target
// kind, the four pair families. Pair slots answer false here and leave their
// records untouched until a class serves them.
#include "core/object/KxObject.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

class KxBinaryReader;
class KxBinaryWriter;

// Type codes, the value of mType.
enum KxGeomType : u32 {
    KX_GEOM_NONE = 0,
    KX_GEOM_LINE = 1,
    KX_GEOM_LINESEGMENT = 2,
    KX_GEOM_RAY = 3,
    KX_GEOM_PLANE = 4,
    KX_GEOM_SPHERE = 5,
    KX_GEOM_CAPSULE = 6,
    KX_GEOM_AABB = 7,
    KX_GEOM_OBB = 8,
    KX_GEOM_CYLINDER = 9,
    KX_GEOM_CONVEX_HULL = 10,
    KX_GEOM_TRIANGLE = 11,
    KX_GEOM_LINESEGMENT4 = 17,
    KX_GEOM_AABB4 = 18,
    KX_GEOM_LINE_SWEPT_SPHERE = 19,
    KX_GEOM_PLANE_XZ = 20,
    KX_GEOM_RAY_Y = 21,
};

class KxGeometry : public KxObject {
    KX_DECLARE_CLASS(KxGeometry)

public:
    // A new shape of the code with its default value, or null for codes
    // without a class (0, 12-16, and 20 and 21, which are created only
    // through their records) and every code above 21. The convex hull (10)
    // comes through its record "cGeomConvexHull", empty, and is null where
    // the physics library is not linked in.
    static KxGeometry* createByType(u32 type);

    void buildPropertyList(KxPropertyList& list) override;

    // The value as a fixed run of f32 (no header); a reader past its data
    // delivers 0, which is stored like any other value.
    virtual void read(KxBinaryReader& reader);
    virtual void write(KxBinaryWriter& writer) const;
    // Defaults: the unit box (-1, -1, -1)-(1, 1, 1) and the unit sphere.
    virtual void getAABB(KxAABB& box) const;
    virtual void getBoundingSphere(KxSphere& sphere) const;
    virtual bool isDegenerate() const;
    // This shape's value becomes `source`'s moved by the matrix; a source of
    // another class leaves it as it is.
    virtual void transform(const KxGeometry& source, const KxMatrix44& matrix);
    // Copies `source`'s value when it is of this shape's class.
    virtual void set(const KxGeometry& source);

    virtual bool isHitCylinder(const KxCylinder& target) const;
    virtual bool isHitTriangle(const KxTriangle& target) const;
    virtual bool isHitPlaneXZ(const KxPlaneXZ& target) const;
    virtual bool isHitPlane(const KxPlane& target) const;
    virtual bool isHitOBB(const KxOBB& target) const;
    virtual bool isHitAABB(const KxAABB& target) const;
    virtual bool isHitCapsule(const KxCapsule& target) const;
    virtual bool isHitSphere(const KxSphere& target) const;
    virtual bool isHitLineSegment(const KxLineSegment& target) const;
    virtual bool isHitRay(const KxRay& target) const;
    virtual bool isHitLine(const KxLine& target) const;
    virtual bool isHitPoint(const KxVector3& target) const;

    virtual bool getContactTriangle(const KxTriangle& target, KxContact* contact) const;
    virtual bool getContactPlaneXZ(const KxPlaneXZ& target, KxContact* contact) const;
    virtual bool getContactPlane(const KxPlane& target, KxContact* contact) const;
    virtual bool getContactOBB(const KxOBB& target, KxContact* contact) const;
    virtual bool getContactAABB(const KxAABB& target, KxContact* contact) const;
    virtual bool getContactCapsule(const KxCapsule& target, KxContact* contact) const;
    virtual bool getContactSphere(const KxSphere& target, KxContact* contact) const;
    virtual bool getContactLineSegment(const KxLineSegment& target, KxContact* contact) const;
    virtual bool getContactRay(const KxRay& target, KxContact* contact) const;
    virtual bool getContactLine(const KxLine& target, KxContact* contact) const;
    virtual bool getContactPoint(const KxVector3& target, KxContact* contact) const;

    virtual bool pushOBB(const KxOBB& target, KxContact* contact) const;
    virtual bool pushAABB(const KxAABB& target, KxContact* contact) const;
    virtual bool pushCapsule(const KxCapsule& target, KxContact* contact) const;
    virtual bool pushSphere(const KxSphere& target, KxContact* contact) const;

    virtual bool sweepTriangle(const KxTriangle& target, const KxVector3& motion, KxContact* contact) const;
    virtual bool sweepPlaneXZ(const KxPlaneXZ& target, const KxVector3& motion, KxContact* contact) const;
    virtual bool sweepPlane(const KxPlane& target, const KxVector3& motion, KxContact* contact) const;
    virtual bool sweepOBB(const KxOBB& target, const KxVector3& motion, KxContact* contact) const;
    virtual bool sweepAABB(const KxAABB& target, const KxVector3& motion, KxContact* contact) const;
    virtual bool sweepCapsule(const KxCapsule& target, const KxVector3& motion, KxContact* contact) const;
    virtual bool sweepSphere(const KxSphere& target, const KxVector3& motion, KxContact* contact) const;

    virtual bool sweepMovingCapsule(const KxCapsule& target, const KxVector3& ownMotion,
                                    const KxVector3& targetMotion, KxContact* own, KxContact* other) const;
    virtual bool sweepMovingSphere(const KxSphere& target, const KxVector3& ownMotion, const KxVector3& targetMotion,
                                   KxContact* own, KxContact* other) const;

    u32 mType = KX_GEOM_NONE;

protected:
    KxGeometry() = default;
};

// Declarations of the pair slots a class serves, family by family; every
// slot of a declared family is defined by the class (false where it serves
// no routine).
#define KX_GEOM_HIT_SLOTS                                                  \
    bool isHitCylinder(const KxCylinder& target) const override;         \
    bool isHitTriangle(const KxTriangle& target) const override;         \
    bool isHitPlaneXZ(const KxPlaneXZ& target) const override;           \
    bool isHitPlane(const KxPlane& target) const override;               \
    bool isHitOBB(const KxOBB& target) const override;                   \
    bool isHitAABB(const KxAABB& target) const override;                 \
    bool isHitCapsule(const KxCapsule& target) const override;           \
    bool isHitSphere(const KxSphere& target) const override;             \
    bool isHitLineSegment(const KxLineSegment& target) const override;   \
    bool isHitRay(const KxRay& target) const override;                   \
    bool isHitLine(const KxLine& target) const override;                 \
    bool isHitPoint(const KxVector3& target) const override;
#define KX_GEOM_SOLID_CONTACT_SLOTS                                                      \
    bool getContactTriangle(const KxTriangle& target, KxContact* contact) const override; \
    bool getContactPlaneXZ(const KxPlaneXZ& target, KxContact* contact) const override;   \
    bool getContactPlane(const KxPlane& target, KxContact* contact) const override;       \
    bool getContactOBB(const KxOBB& target, KxContact* contact) const override;           \
    bool getContactAABB(const KxAABB& target, KxContact* contact) const override;         \
    bool getContactCapsule(const KxCapsule& target, KxContact* contact) const override;   \
    bool getContactSphere(const KxSphere& target, KxContact* contact) const override;
#define KX_GEOM_CONTACT_SLOTS                                                                \
    KX_GEOM_SOLID_CONTACT_SLOTS                                                              \
    bool getContactLineSegment(const KxLineSegment& target, KxContact* contact) const override; \
    bool getContactRay(const KxRay& target, KxContact* contact) const override;               \
    bool getContactLine(const KxLine& target, KxContact* contact) const override;             \
    bool getContactPoint(const KxVector3& target, KxContact* contact) const override;
#define KX_GEOM_PUSH_SLOTS                                                      \
    bool pushOBB(const KxOBB& target, KxContact* contact) const override;       \
    bool pushAABB(const KxAABB& target, KxContact* contact) const override;     \
    bool pushCapsule(const KxCapsule& target, KxContact* contact) const override; \
    bool pushSphere(const KxSphere& target, KxContact* contact) const override;
#define KX_GEOM_SWEEP_SLOTS                                                                                   \
    bool sweepTriangle(const KxTriangle& target, const KxVector3& motion, KxContact* contact) const override; \
    bool sweepPlaneXZ(const KxPlaneXZ& target, const KxVector3& motion, KxContact* contact) const override;   \
    bool sweepPlane(const KxPlane& target, const KxVector3& motion, KxContact* contact) const override;       \
    bool sweepOBB(const KxOBB& target, const KxVector3& motion, KxContact* contact) const override;           \
    bool sweepAABB(const KxAABB& target, const KxVector3& motion, KxContact* contact) const override;         \
    bool sweepCapsule(const KxCapsule& target, const KxVector3& motion, KxContact* contact) const override;   \
    bool sweepSphere(const KxSphere& target, const KxVector3& motion, KxContact* contact) const override;
#define KX_GEOM_MOVING_SLOTS                                                                            \
    bool sweepMovingCapsule(const KxCapsule& target, const KxVector3& ownMotion,                      \
                            const KxVector3& targetMotion, KxContact* own, KxContact* other) const override; \
    bool sweepMovingSphere(const KxSphere& target, const KxVector3& ownMotion, const KxVector3& targetMotion, \
                           KxContact* own, KxContact* other) const override;

// `source` as a T when it is a T (or derives from it), else null.
template <class T>
const T* kxGeomAs(const KxGeometry& source) {
    return source.isKindOf(&T::DTI) ? static_cast<const T*>(&source) : nullptr;
}
