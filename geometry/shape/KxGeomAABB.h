#pragma once
// An axis-aligned box.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomAABB : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomAABB)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_PUSH_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KxGeomAABB() { mType = KX_GEOM_AABB; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    // transform keeps the default: a box does not move with a matrix.
    void set(const KxGeometry& source) override;
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override;
    KxVector3& getCenter(KxVector3& out) const override;
    void translate(const KxVector3& offset) override;
    // The squared distance from the point to the box, 0 inside.
    static f32 sqDistance(const KxAABB& box, const KxVector3& point);

    KxAABB mAABB;
};
