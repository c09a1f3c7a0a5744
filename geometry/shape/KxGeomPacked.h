#pragma once
// Four boxes or four segments packed in rows of four lanes, for the 4-wide
// routines. They give their value, its binary form, the copy and the bounds
// over all four lanes; every pair slot answers false and transform does
// nothing.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomAABB4 : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomAABB4)

public:
    KxGeomAABB4() { mType = KX_GEOM_AABB4; }
    void buildPropertyList(KxPropertyList& list) override;
    // For each box: min x, min y, min z, max x, max y, max z.
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;

    KxAABB4 mAABB4;
};

// Its record sits under KxGeomConvex; the convex slots keep their defaults and
// its property list has its own entry alone.
class KxGeomLineSegment4 : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomLineSegment4)

public:
    KxGeomLineSegment4() { mType = KX_GEOM_LINESEGMENT4; }
    void buildPropertyList(KxPropertyList& list) override;
    // For each axis x, y, z: for each segment, p0 then p1 on that axis.
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;

    KxLineSegment4 mLineSegment4;
};
