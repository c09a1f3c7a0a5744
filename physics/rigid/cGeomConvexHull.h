#pragma once
// cGeomConvexHull: a convex shape given by the points of an rConvexHull,
// placed in the world by a 4x4 transform (row vectors) after a local offset.
// It answers no direct pair test: the convex solvers reach it through its
// support mapping, a hill climb over the hull's vertex adjacency.
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxGeomConvex.h"

class rConvexHull;

class cGeomConvexHull : public KxGeomConvex {
    KX_DECLARE_CLASS(cGeomConvexHull)

public:
    cGeomConvexHull();
    ~cGeomConvexHull() override;
    cGeomConvexHull(const cGeomConvexHull&) = delete;
    cGeomConvexHull& operator=(const cGeomConvexHull&) = delete;

    // "Resource" and "Transform" only: a hull is stored through these two.
    void buildPropertyList(KxPropertyList& list) override;
    void read(KxBinaryReader&) override {}
    void write(KxBinaryWriter&) const override {}

    // The resource's box and sphere placed by the offset and transform; a
    // hull without a resource has the empty box (minimum +FLT_MAX, maximum
    // -FLT_MAX), which a union leaves alone, and a sphere of radius 0.
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    bool isDegenerate() const override { return false; }
    // This transform becomes the source hull's times the matrix; offset and
    // resource stay.
    void transform(const KxGeometry& source, const KxMatrix44& matrix) override;
    // Takes the transform and its inverse of another hull.
    void set(const KxGeometry& source) override;

    // The hull vertex farthest along d by a walk of at most N moves from
    // vertex 0; zero without points.
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override;
    KxVector3& getSupportVertexNoMargin(KxVector3& out, const KxVector3& d) const override {
        return getSupportNoMargin(out, d);
    }

    // The vertices' mean placed like the points: the solvers start from the
    // centre and need a point inside the shape (zero without points).
    KxVector3& getCenter(KxVector3& out) const override;

    // Releases the bound resource and holds one reference on the new one.
    void setResource(rConvexHull* resource);
    rConvexHull* getResource() const { return mpResource; }
    // Stores the matrix and its inverse (the identity for a singular one).
    void setTransform(const KxMatrix44& matrix);
    KxMatrix44 getTransform() const { return mTransform; }
    const KxMatrix44& getInvTransform() const { return mInvTransform; }
    void setOffset(const KxVector3& offset) { mOffset = offset; }
    const KxVector3& getOffset() const { return mOffset; }

    // (p, 1) x M divided by its w; a w of exactly 0 gives the zero vector.
    static KxVector3 transformHomogeneous(const KxVector3& point, const KxMatrix44& matrix);

private:
    KxVector3 mOffset{};
    KxMatrix44 mTransform = KxMatrix44::identity();
    KxMatrix44 mInvTransform = KxMatrix44::identity();
    rConvexHull* mpResource = nullptr;
};
