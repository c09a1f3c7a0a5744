#pragma once
// The plane and the horizontal plane. They keep the default bounds (the unit
// box and sphere), degeneracy and transform.
#include "geometry/shape/KxGeometry.h"

class KxGeomPlane : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomPlane)

public:
    KxGeomPlane() { mType = KX_GEOM_PLANE; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;
    // The line both planes hold: a point on it and its unit direction; false
    // for planes that face the same way, stand opposite or are not finite.
    bool intersectPlane(const KxGeomPlane& other, KxVector3& point, KxVector3& direction) const;

    KxPlane mPlane;
};

class KxGeomPlaneXZ : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomPlaneXZ)

public:
    KxGeomPlaneXZ() { mType = KX_GEOM_PLANE_XZ; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;

    KxPlaneXZ mPlaneXZ;
};
