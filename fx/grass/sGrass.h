#pragma once
// sGrass: the system every grass field shares. It holds the global grass
// settings, builds once the static index patterns and corner vertices that
// every blade and quad is drawn from, owns the two targets of the top-down
// point map (made on demand, counted by their users), computes each frame a
// top-down view-projection per camera viewport for that map, and keeps the
// registered grass fields and the live grass marks. Grass draws read its
// fields directly.
#include "app/unit/cSystem.h"
#include "core/container/KxArray.h"
#include "core/math/KxHermiteCurve.h"
#include "core/math/KxMatrix44.h"
#include "core/text/KxString.h"

class cDraw;
class cUnit;
class uGrassField;
class uGrassMark;
namespace nDraw {
class IndexBuffer;
class Texture;
class VertexBuffer;
}  // namespace nDraw

class sGrass : public cSystem {
    KX_DECLARE_CLASS(sGrass)

public:
    static constexpr u32 MARK_MAX = 512;
    static constexpr u32 MARKS_PER_DRAW = 8;
    static constexpr u32 VIEWPORT_NUM = 8;
    static constexpr u32 LOD_BY_DISTANCE = 3;
    // The shared patterns: blades per LOD (0, 1, 2), quads, and their points.
    static constexpr u32 BLADE_GROUPS[3] = {3640, 5460, 10921};
    static constexpr u32 QUAD_GROUPS = 10922;
    // The grass-mark constant block and the two mark switches with the
    // variant each is set to when on (its own id is its off state).
    static constexpr u32 BLOCK_MARKS = 795;
    static constexpr u32 MARK_BLOCK_WORDS = 4 + 3 * MARKS_PER_DRAW * 4;
    static constexpr u32 SWITCH_POINT_MARKS = 2594;
    static constexpr u32 SWITCH_POINT_MARKS_ON = 3070;
    static constexpr u32 SWITCH_OTHER_MARKS = 2595;
    static constexpr u32 SWITCH_OTHER_MARKS_ON = 3071;
    static constexpr u32 KIND_POINT_MARK = 18;
    // Target formats: 8-bit RGBA, and 24-bit depth with 8-bit stencil.
    static constexpr u32 TARGET_FORMAT = 7;
    static constexpr u32 DEPTH_TARGET_FORMAT = 15;

    sGrass();
    ~sGrass() override;
    static sGrass* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    // The seven shared buffers, each left null when it cannot be made.
    void createBuffers();
    // The frame step: the point map's view-projection of every visible
    // camera viewport, then the first frame is over.
    void update() override;
    u32 getLOD(f32 distance) const;

    void registerGrass(uGrassField* grass);
    void unregisterGrass(uGrassField* grass);
    u32 getGrassNum() const { return mGrassList.getLength(); }
    uGrassField* getGrass(u32 index) const;
    // A full list first asks its oldest mark to delete itself and drops it.
    void addMark(uGrassMark* mark);
    void removeMark(uGrassMark* mark);
    u32 getMarkNum() const { return mMarkList.getLength(); }
    uGrassMark* getMark(u32 index) const;

    // One reference more to each point-map target, made when missing.
    void acquireTargets();
    // One reference less; a target whose last reference goes is cleared.
    void releaseTargets();
    // Picks the (at most 8) shown marks whose boxes touch the box, highest
    // priority first and point marks before the others, and writes them
    // into the grass-mark block and switches of the draw. `previous` is the
    // block an earlier call gave back for this draw: while it is still bound
    // and holds the same words, it stays (neighbouring clusters mostly see
    // the same marks, or none) and no block is written. Gives back the
    // block bound for the marks (null when none could be written).
    const f32* setupMarks(cDraw& draw, const KxVector3& min, const KxVector3& max,
                          const f32* previous = nullptr) const;
    // Binds again a block setupMarks gave back in this frame, with the
    // switches its counts (row 0) give: another draw of the same box.
    void bindMarks(cDraw& draw, const f32* block) const;
    // The point-map block the receiver's pass and the grass draws fill
    // (24 floats): value, half-texel offsets, scale and bias, then the
    // viewport's matrix.
    void writePointMapConstants(f32 (&out)[24], u32 viewport) const;

    KxArray mGrassList;
    u32 mWindMask = 1;
    KxArray mMarkList;
    bool mForcedFade = false;
    f32 mFadeBeginDistance = 1000.0f;
    f32 mFadeEndDistance = 30000.0f;
    bool mForcedFadeCurve = false;
    KxHermiteCurve mFadeCurve;
    bool mForcedVisiblePercent = false;
    f32 mVisiblePercent = 1.0f;
    bool mMoreSmoothFade = false;
    bool mResourceOverrideVisiblePercent = false;
    bool mResourceOverrideClusterSize = false;
    f32 mResourceVisiblePercent = 1.0f;
    f32 mResourceClusterSize = 1000.0f;
    nDraw::IndexBuffer* mpQuadIndices = nullptr;
    nDraw::IndexBuffer* mpQuadPointIndices = nullptr;
    // LOD 2, LOD 1, LOD 0 in this order.
    nDraw::IndexBuffer* mpBladeIndices[3] = {};
    nDraw::IndexBuffer* mpBladePointIndices = nullptr;
    nDraw::VertexBuffer* mpCornerVertices = nullptr;
    u32 mLOD = LOD_BY_DISTANCE;
    f32 mLODBeginDistance = 1000.0f;
    f32 mLODEndDistance = 8000.0f;
    bool mUseAlphaToCoverage = false;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepthTarget = nullptr;
    f32 mLightMaskMargine = 325.0f;
    f32 mPointMapValue = 100.0f;
    u32 mTargetSize = 512;
    KxVector4 mPointMapParam[2];
    f32 mLightMaskBlendFactor = 1.0f;
    KxMatrix44 mMapViewProj[VIEWPORT_NUM];
    bool mFirstFrame = true;
    KxString mOutputPath;
    KxVector3 mSBCOffset{};
    bool mNoCulling = false;

    // The blade pattern of one LOD (0 to 2).
    nDraw::IndexBuffer* getBladeIndices(u32 lod) const { return mpBladeIndices[2 - (lod > 2 ? 2 : lod)]; }

private:
    void computePointMapParam();
    static void bindMarkSwitches(cDraw& draw, u32 points, u32 count);
    static void releaseBuffer(nDraw::IndexBuffer*& buffer);
    static nDraw::Texture* makeTarget(u32 size, u32 format, u32 usage);
    static void releaseTarget(nDraw::Texture*& target);

    static sGrass* mpInstance;
};
