#pragma once
// Four boxes or four segments packed in rows of four lanes, for the 4-wide
// routines. Only the value, its binary form and the copy are served here;
// the other operations are those of KxGeometry.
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

    KxLineSegment4 mLineSegment4;
};
