#pragma once
// A capsule, and the swept sphere that shares its value.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomCapsule : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomCapsule)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_PUSH_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KX_GEOM_MOVING_SLOTS
    KxGeomCapsule() { mType = KX_GEOM_CAPSULE; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    void transform(const KxGeometry& source, const KxMatrix44& matrix) override;
    void set(const KxGeometry& source) override;
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override;
    KxVector3& getCenter(KxVector3& out) const override;
    void scale(f32 factor) override;
    void translate(const KxVector3& offset) override;

    KxCapsule mCapsule;
};

// A sphere of radius r moving from p0 to p1, held as a capsule.
class KxGeomLineSweptSphere : public KxGeomCapsule {
    KX_DECLARE_CLASS(KxGeomLineSweptSphere)

public:
    KX_GEOM_SWEEP_SLOTS
    KX_GEOM_MOVING_SLOTS
    KxGeomLineSweptSphere() { mType = KX_GEOM_LINE_SWEPT_SPHERE; }
    // Registers the capsule's entries, as buildPropertyList does.
    virtual void buildCapsulePropertyList(KxPropertyList& list);
};
