#pragma once
// KxGeomConvex: the base of the solid shapes the convex solvers handle. It
// adds the support-point interface (the farthest point of the shape in a
// direction, with or without the collision margin), the centre, the margin
// and in-place scaling and translation.
#include "geometry/shape/KxGeometry.h"

// The margin every convex shape starts with.
inline constexpr f32 KX_GEOM_DEFAULT_MARGIN = 0.04f;

class KxGeomConvex : public KxGeometry {
    KX_DECLARE_CLASS(KxGeomConvex)

public:
    // Registers "mType" and "mMargin" in place of KxGeometry's list.
    void buildPropertyList(KxPropertyList& list) override;
    // Copies nothing: the value belongs to the subclasses.
    void set(const KxGeometry& source) override;

    // The bare shape's support point plus d/|d|·margin; a direction shorter
    // than KX_GEOM_EPSILON adds no margin (it has no unit direction).
    virtual KxVector3& getSupport(KxVector3& out, const KxVector3& d) const;
    virtual KxVector3& getSupportVertex(KxVector3& out, const KxVector3& d) const;
    // The farthest point of the bare shape in direction d (d need not be
    // normalised); (0, 0, 0) here.
    virtual KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const;
    virtual KxVector3& getSupportVertexNoMargin(KxVector3& out, const KxVector3& d) const;
    // (0, 0, 0) here.
    virtual KxVector3& getCenter(KxVector3& out) const;
    virtual void setMargin(f32 margin);
    virtual f32 getMargin() const;
    // Nothing happens here.
    virtual void scale(f32 factor);
    virtual void translate(const KxVector3& offset);

    f32 mMargin = KX_GEOM_DEFAULT_MARGIN;

protected:
    KxGeomConvex() = default;

private:
    KxVector3& addMargin(KxVector3& out, const KxVector3& d) const;
};
