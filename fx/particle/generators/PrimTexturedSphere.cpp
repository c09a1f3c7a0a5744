// The textured sphere (kind 3): the sphere with the particle's texture
// rectangle over each face, or tiled over groups of segments and bands
// counted from segment and band 0.
#include "fx/particle/generators/PrimSphere.h"

namespace {

constexpr u32 kTexturedSphereViewFadeBits = 0xF0000000u;

class cTiledSphereTexture : public cPrimSphereTexture {
public:
    explicit cTiledSphereTexture(const cPrimTiling& tiling) : mTiling(tiling) {}

    void facePairs(const cPrimSphereFace& face, cPrimSphereFacePairs& out) override {
        f32 u[4], v[4];
        mTiling.place(u, v, face.mSegment, face.mBand);
        for (u32 k = 0; k < 4; ++k) out.mU[k] = u[k], out.mV[k] = v[k];
        // The top pole between the upper corners, the bottom pole between the lower.
        out.mU[4] = (u[0] + u[1]) * 0.5f, out.mV[4] = v[1];
        out.mU[5] = (u[2] + u[3]) * 0.5f, out.mV[5] = v[2];
    }

private:
    const cPrimTiling& mTiling;
};

void writeTexturedSphere(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target, const cPrimModelRecord& p,
                         u8* scratch, const KxMatrix44& m, const PrimDrawState& state, const KxVector3* view) {
    cPrimTiling tiling;
    bool drawn = true;
    tiling.mQuarterTurn = g.getParticleUvRect(p, tiling.mRect, drawn);
    if (!drawn) return;
    tiling.setRepeats(g.mDrawParam.u16At(PRIM_KIND_SEGMENT_REPEAT), g.mDrawParam.u16At(PRIM_KIND_BAND_REPEAT));
    cTiledSphereTexture texture(tiling);
    primWriteSphere({&g, &target, &p, scratch, &m, &state, view, &texture,
                     primQuadStamp(g, p, state, true, target.mpPrim->mRecordIndex)});
}

void buildTexturedSpheres(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    cPrimBuild how;
    how.mFaded = faded;
    how.mTextured = true;
    const bool viewFaded = (g.mDrawParam.u32At(PRIM_KIND_FLAGS) & kTexturedSphereViewFadeBits) != 0;
    how.mViewPosition = viewFaded;
    primBuildParticles(g, draw, alpha, scratch, how,
                       [&g, viewFaded](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                                       const PrimDrawState& state, const KxVector3& view) {
                           if (viewFaded) g.drawTexturedSphereAngleFade(t, p, s, m, state, view);
                           else g.drawTexturedSphere(t, p, s, m, state);
                       });
}

}  // namespace

void cParticleGeneratorPrimModel::drawTexturedSphere(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                     u8* scratch, const KxMatrix44& m,
                                                     const PrimDrawState& state) const {
    writeTexturedSphere(*this, target, p, scratch, m, state, nullptr);
}

void cParticleGeneratorPrimModel::drawTexturedSphereAngleFade(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                              u8* scratch, const KxMatrix44& m,
                                                              const PrimDrawState& state,
                                                              const KxVector3& view) const {
    writeTexturedSphere(*this, target, p, scratch, m, state, &view);
}

void cParticleGeneratorPrimModel::drawTexturedSpheres(cDraw& draw, s32 alpha, u8* scratch) {
    buildTexturedSpheres(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawTexturedSpheresUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildTexturedSpheres(*this, draw, alpha, scratch, false);
}
