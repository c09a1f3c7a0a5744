#pragma once
// The linear shapes: infinite line, ray and vertical ray. They keep the
// default bounds (the unit box and sphere), degeneracy and transform.
#include "geometry/shape/KxGeometry.h"

class KxGeomLine : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomLine)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KxGeomLine() { mType = KX_GEOM_LINE; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;

    KxLine mLine;
};

class KxGeomRay : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomRay)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KxGeomRay() { mType = KX_GEOM_RAY; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;

    KxRay mRay;
};

class KxGeomRayY : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomRayY)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KxGeomRayY() { mType = KX_GEOM_RAY_Y; }
    void buildPropertyList(KxPropertyList& list) override;
    // from, then dir twice; the reader keeps the second dir.
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void set(const KxGeometry& source) override;

    KxRayY mRayY;
};
