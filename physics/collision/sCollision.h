#pragma once
// sCollision: the collision manager. Its query parameters, sCollision::Param,
// are in physics/collision/sCollisionParam.h. Least form: it keeps the counts
// it is made with, marks the frame's start and end of its query sets, and
// answers segment queries against the triangles registered with it (the
// nearest hit, no filtering yet).
#include <vector>

#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "geometry/shape/KxShapeValues.h"

class rCollision;

class sCollision : public cSystem {
    KX_DECLARE_CLASS(sCollision)

public:
    class Param;
    // The collision node units hand to the collider (sCollisionNode.h).
    class Node;
    class cSbcMoveMatrix;
    class Collider;
    class NodeList;
    class ActiveNodeInfo;
    class ColliderActiveNodeInfo;
    class ColliderPassiveNodeInfo;

    // A static-body collision slot: the collision resource a unit put in,
    // the slot's enable byte, and one part per collision node with its group
    // and enable bit. Least form: slots are added by hand until the
    // static-body collision fills them.
    struct Sbc {
        struct Parts {
            u32 mGroup = 0;
            bool mEnable = true;
        };
        cUnitRef mpOwner;
        rCollision* mpCollision = nullptr;
        u8 mEnable = 1;
        std::vector<Parts> mParts;
    };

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

    // ---- Static-body slots ----
    u32 getSbcNum() const { return u32(mSbcs.size()); }
    // The slot at `index`; null past getSbcNum.
    Sbc* getSbc(u32 index) { return index < mSbcs.size() ? &mSbcs[index] : nullptr; }
    // A new slot for `owner` with `collision` (not held) and `parts` parts
    // of group 0; its index.
    u32 addSbc(cUnit* owner, rCollision* collision, u32 parts);
    // The slot of a unit; -1 without one.
    s32 findSbc(const cUnit* owner) const;
    void clearSbcs() { mSbcs.clear(); }

    u32 mFlags = 0;
    u32 mQueryCounts[2] = {};

private:
    // The newest collision system answers getInstance and the models' foot
    // probes.
    void becomeInstance();

    static sCollision* mpInstance;
    std::vector<Sbc> mSbcs;
    std::vector<KxTriangle> mTriangles;
};
