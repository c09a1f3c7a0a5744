#pragma once
// sCollision: the collision manager. Its query parameters, sCollision::Param,
// are in physics/collision/sCollisionParam.h. Least form: it keeps the counts
// it is made with, marks the frame's start and end of its query sets, and
// answers segment queries against the triangles registered with it (the
// nearest hit, no filtering yet).
#include <vector>

#include "app/unit/cSystem.h"
#include "geometry/shape/KxShapeValues.h"

class sCollision : public cSystem {
    KX_DECLARE_CLASS(sCollision)

public:
    class Param;

    // The hit record of a query: where the nearest hit lies and the normal of
    // the surface there.
    struct TriangleInfo {
        KxVector3 mHitPos{0.0f, 0.0f, 0.0f, 0.0f};
        KxVector3 mNormal{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // hitSegment's result: something was hit.
    static constexpr u32 HIT = 1u << 0;

    sCollision();
    // The two query counts are taken from the parameter record.
    sCollision(u32 flags, const Param& param);
    ~sCollision() override;

    // The most recently made collision system still alive, or null.
    static sCollision* getInstance() { return mpInstance; }

    void update() override;
    void beginFrame();
    virtual void endFrame();

    // A triangle the segment queries test; its normal follows the winding,
    // (p1 - p0) x (p2 - p0).
    void registerTriangle(const KxTriangle& triangle);
    void clearTriangles();
    // The segment from start to end against every registered triangle: HIT
    // with the nearest crossing (from start) in `hit`, or 0 with `hit`
    // unchanged. `mode` and the parameter's filters belong to the complete
    // collision system.
    u32 hitSegment(const KxVector3& start, const KxVector3& end, u32 mode, TriangleInfo& hit, const Param& param);

    u32 mFlags = 0;
    u32 mQueryCounts[2] = {};

private:
    static sCollision* mpInstance;
    std::vector<KxTriangle> mTriangles;
};
