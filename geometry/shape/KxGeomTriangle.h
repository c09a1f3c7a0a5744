#pragma once
// A triangle.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomTriangle : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomTriangle)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KxGeomTriangle() { mType = KX_GEOM_TRIANGLE; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    bool isDegenerate() const override;
    void transform(const KxGeometry& source, const KxMatrix44& matrix) override;
    void set(const KxGeometry& source) override;
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override;
    KxVector3& getCenter(KxVector3& out) const override;
    // Scales the corners about the origin.
    void scale(f32 factor) override;
    void translate(const KxVector3& offset) override;

    KxTriangle mTriangle;
};
