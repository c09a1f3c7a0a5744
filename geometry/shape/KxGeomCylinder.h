#pragma once
// A cylinder: the centres of its two caps and its radius.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomCylinder : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomCylinder)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KxGeomCylinder() { mType = KX_GEOM_CYLINDER; }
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

    KxCylinder mCylinder;
};
