#pragma once
// A sphere: centre and radius.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomSphere : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomSphere)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_PUSH_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KX_GEOM_MOVING_SLOTS
    KxGeomSphere() { mType = KX_GEOM_SPHERE; }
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
    void scale(f32 factor) override;
    void translate(const KxVector3& offset) override;

    KxSphere mSphere;
};
