#pragma once
// sOccluder: the occluder system. It collects occluder quads from the occluder
// resource and from the occluder units registered with it, and builds for each
// camera that a draw context sets an occluder set: one occlusion volume of five
// planes per useful quad (the quad's plane and the four planes through the eye
// and its edges). Draw contexts keep the set's index and read its planes
// directly; the sets of a draw call live until the next beginPass.
#include "app/unit/cSystem.h"
#include "core/math/KxMatrix44.h"

class rOccluder;
class uOccluder;

class sOccluder : public cSystem {
    KX_DECLARE_CLASS(sOccluder)

public:
    static constexpr u32 UNIT_MAX = 32;
    static constexpr u32 PLANE_MAX = 2048;
    static constexpr u32 SET_TABLE_SIZE = 320;
    // Draw contexts keep a set index in 7 bits, so sets stop at 127 a pass.
    static constexpr u32 SET_INDEX_MAX = 127;
    static constexpr u32 CANDIDATE_MAX = 32;
    static constexpr u32 VOLUME_PLANES = 5;
    static constexpr u32 DEFAULT_DRAW_MODE = 0x1135;

    sOccluder();
    ~sOccluder() override;
    static sOccluder* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    // The system's reset phase starts a new pass.
    void clear() override { beginPass(); }
    // The main system's world shift: the second vector becomes the origin.
    void addPosition(const KxVector3& ignored, const KxVector3& offset) override { setOrigin(ignored, offset); }

    // False when the list is full, also counting the resource's quads.
    bool addOccluder(uOccluder* unit);
    void removeOccluder(uOccluder* unit);
    // Drops the sets of the previous draw call.
    void beginPass();
    void setOrigin(const KxVector3& ignored, const KxVector3& offset);

    // The set of the camera seen through `viewProjection` (with its inverse):
    // its index, or 0 for none.
    u32 getOccluderSet(const KxMatrix44& viewProjection, const KxMatrix44& inverseViewProjection);
    // The plane range [first, end) of set `index` (0 and past the built sets: empty).
    void getSetRange(u32 index, u32& first, u32& end) const;
    const KxVector4* getPlanes() const { return mPlanes; }
    // True when the point lies on the occluded side of every plane of the
    // volume that starts at plane `first`.
    bool isInsideVolume(u32 first, const KxVector3& point) const;

    void setResource(rOccluder* resource);
    rOccluder* getResource() const { return mpOccluder; }
    void setOccluderTransform(const KxMatrix44& transform) { mOccluderTransform = transform; }
    const KxMatrix44& getOccluderTransform() const { return mOccluderTransform; }
    const KxMatrix44& getOriginTransform() const { return mOriginTransform; }
    u32 getUnitCount() const { return mUnitCount; }
    u32 getInfoCount() const { return mInfoCount; }

    bool mUseOccluder = true;
    bool mDebug = false;
    f32 mDiv = 1000.0f;
    u32 mDrawMode = DEFAULT_DRAW_MODE;

private:
    struct Candidate {
        KxVector3 mCorner[4];
        KxVector4 mPlane[VOLUME_PLANES];
    };

    u32 buildSet(const KxMatrix44& viewProjection, const KxMatrix44& inverseViewProjection);
    u32 gatherCandidates(const KxMatrix44& viewProjection, const KxMatrix44& inverseViewProjection,
                         Candidate* candidates);
    bool isRedundant(const Candidate* candidates, u32 count, u32 index) const;
    const KxMatrix44* cornerTransform() const;

    u32 mUnitCount = 0;
    uOccluder* mpUnits[UNIT_MAX] = {};
    u32 mInfoCount = 0;
    KxVector4 mPlanes[PLANE_MAX];
    u32 mSets[SET_TABLE_SIZE] = {};
    KxMatrix44 mOccluderTransform = KxMatrix44::identity();
    KxMatrix44 mOriginTransform = KxMatrix44::identity();
    rOccluder* mpOccluder = nullptr;

    static sOccluder* mpInstance;
};

// The occlusion volume of the quad c[0..3] seen through `viewProjection`:
// false when the quad gives none (a corner nearer than the near plane, or
// seen edge-on).
bool kxBuildOcclusionVolume(const KxVector3 (&corners)[4], const KxMatrix44& viewProjection,
                            const KxMatrix44& inverseViewProjection, KxVector4 (&planes)[sOccluder::VOLUME_PLANES]);
// Moves the fourth corner onto the plane of the first three.
void kxFitQuad(KxVector3 (&corners)[4]);
