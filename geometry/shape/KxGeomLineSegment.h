#pragma once
// A line segment.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomLineSegment : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomLineSegment)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KxGeomLineSegment() { mType = KX_GEOM_LINESEGMENT; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    bool isDegenerate() const override;
    void transform(const KxGeometry& source, const KxMatrix44& matrix) override;
    void set(const KxGeometry& source) override;
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override;
    // getCenter keeps the default (0, 0, 0), not the midpoint.
    void translate(const KxVector3& offset) override;

    KxLineSegment mLineSegment;
};
