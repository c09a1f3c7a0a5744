// The textured ring band (kind 1): the ring band with the particle's
// texture rectangle over each quad, or tiled over groups of segments and
// bands counted from segment and band 0; the coordinates travel with their
// corners when a corner quad is written in its other order.
#include "fx/particle/generators/PrimModelMesh.h"

namespace {

constexpr u32 kTexturedRingViewFadeBits = 0xF0000000u;

void writeTexturedRingBand(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target,
                           const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m, const PrimDrawState& state,
                           const KxVector3* view) {
    cPrimTiling tiling;
    bool drawn = true;
    tiling.mQuarterTurn = g.getParticleUvRect(p, tiling.mRect, drawn);
    if (!drawn) return;
    tiling.setRepeats(g.mDrawParam.u16At(PRIM_KIND_SEGMENT_REPEAT), g.mDrawParam.u16At(PRIM_KIND_BAND_REPEAT));
    primWriteRingBand(g, target, p, scratch, m, state, view, &tiling,
                      primQuadStamp(g, p, state, true, target.mpPrim->mRecordIndex));
}

void buildTexturedRings(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    cPrimBuild how;
    how.mFaded = faded;
    how.mTextured = true;
    const bool viewFaded = (g.mDrawParam.u32At(PRIM_KIND_FLAGS) & kTexturedRingViewFadeBits) != 0;
    how.mViewPosition = viewFaded;
    primBuildParticles(g, draw, alpha, scratch, how,
                       [&g, viewFaded](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                                       const PrimDrawState& state, const KxVector3& view) {
                           if (viewFaded) g.writeTexturedRingViewFaded(t, p, s, m, state, view);
                           else g.writeTexturedRing(t, p, s, m, state);
                       });
}

}  // namespace

void cParticleGeneratorPrimModel::writeTexturedRing(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                    u8* scratch, const KxMatrix44& m,
                                                    const PrimDrawState& state) const {
    writeTexturedRingBand(*this, target, p, scratch, m, state, nullptr);
}

void cParticleGeneratorPrimModel::writeTexturedRingViewFaded(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                             u8* scratch, const KxMatrix44& m,
                                                             const PrimDrawState& state,
                                                             const KxVector3& view) const {
    writeTexturedRingBand(*this, target, p, scratch, m, state, &view);
}

void cParticleGeneratorPrimModel::drawTexturedRing(cDraw& draw, s32 alpha, u8* scratch) {
    buildTexturedRings(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawTexturedRingUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildTexturedRings(*this, draw, alpha, scratch, false);
}
