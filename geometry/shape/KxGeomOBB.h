#pragma once
// An oriented box: axes and centre in one matrix, half sizes along the axes.
#include "geometry/shape/KxGeomConvex.h"

class KxGeomOBB : public KxGeomConvex {
    KX_DECLARE_CLASS(KxGeomOBB)

public:
    KX_GEOM_HIT_SLOTS
    KX_GEOM_CONTACT_SLOTS
    KX_GEOM_PUSH_SLOTS
    KX_GEOM_SWEEP_SLOTS
    KxGeomOBB() { mType = KX_GEOM_OBB; }
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader& reader) override;
    void write(KxBinaryWriter& writer) const override;
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    // The axes turn with the matrix's rows normalised and the extents take
    // the rows' lengths; the centre moves as a point by the matrix itself.
    void transform(const KxGeometry& source, const KxMatrix44& matrix) override;
    void set(const KxGeometry& source) override;
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override;
    KxVector3& getCenter(KxVector3& out) const override;
    // Scales the extent, not the centre.
    void scale(f32 factor) override;
    void translate(const KxVector3& offset) override;

    KxOBB mOBB;
};
