// The projected-texture sphere (kind 3 with the projection flag): the
// texture rectangle laid once over the whole sphere along its pole axis,
// each ring point placed in it by its two coordinates across the axis on
// the unit sphere; the hemispheres show it mirrored through the equator.
#include "fx/particle/generators/PrimSphere.h"

namespace {

constexpr u32 kProjectedViewFadeBits = 0xF0000000u;

class cProjectedSphereTexture : public cPrimSphereTexture {
public:
    explicit cProjectedSphereTexture(const f32 (&rect)[8]) : mRect(rect) {}

    bool wantsPairs() const override { return true; }

    void facePairs(const cPrimSphereFace& face, cPrimSphereFacePairs& out) override {
        const f32* c = mRect;
        // c0 = (c[0], c[1]), c1 = (c[2], c[3]), c2 = (c[4], c[5]), c3 = (c[6], c[7]).
        const auto upperU = [c](f32 pu) { return c[0] + pu * (c[2] - c[0]); };
        const auto lowerU = [c](f32 pu) { return c[4] + pu * (c[6] - c[4]); };
        const auto startV = [c](f32 pv) { return c[1] + pv * (c[5] - c[1]); };
        const auto endV = [c](f32 pv) { return c[3] + pv * (c[7] - c[3]); };
        const cPrimSpherePoint* const* p = face.mCorner;
        out.mU[0] = upperU(p[0]->mU), out.mV[0] = startV(p[0]->mV);
        out.mU[1] = upperU(p[1]->mU), out.mV[1] = endV(p[1]->mV);
        out.mU[2] = lowerU(p[2]->mU), out.mV[2] = startV(p[2]->mV);
        out.mU[3] = lowerU(p[3]->mU), out.mV[3] = endV(p[3]->mV);
        out.mU[4] = c[0] + (c[2] - c[0]) * 0.5f, out.mV[4] = c[3] + (c[7] - c[3]) * 0.5f;
        out.mU[5] = c[4] + (c[6] - c[4]) * 0.5f, out.mV[5] = c[1] + (c[5] - c[1]) * 0.5f;
    }

private:
    const f32 (&mRect)[8];
};

void writeProjectedSphere(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target,
                          const cPrimModelRecord& p, u8* scratch, const KxMatrix44& m, const PrimDrawState& state,
                          const KxVector3* view) {
    f32 rect[8];
    bool drawn = true;
    // The quarter turn is not used: the rectangle's corners say it all.
    g.getParticleUvRect(p, rect, drawn);
    if (!drawn) return;
    cProjectedSphereTexture texture(rect);
    primWriteSphere({&g, &target, &p, scratch, &m, &state, view, &texture,
                     primQuadStamp(g, p, state, true, target.mpPrim->mRecordIndex)});
}

void buildProjectedSpheres(cParticleGeneratorPrimModel& g, cDraw& draw, s32 alpha, u8* scratch, bool faded) {
    cPrimBuild how;
    how.mFaded = faded;
    how.mTextured = true;
    const bool viewFaded = (g.mDrawParam.u32At(PRIM_KIND_FLAGS) & kProjectedViewFadeBits) != 0;
    how.mViewPosition = viewFaded;
    primBuildParticles(g, draw, alpha, scratch, how,
                       [&g, viewFaded](cParticleQuadTarget& t, const cPrimModelRecord& p, u8* s, const KxMatrix44& m,
                                       const PrimDrawState& state, const KxVector3& view) {
                           if (viewFaded) g.drawProjectedSphereAngleFade(t, p, s, m, state, view);
                           else g.drawProjectedSphere(t, p, s, m, state);
                       });
}

}  // namespace

void cParticleGeneratorPrimModel::drawProjectedSphere(cParticleQuadTarget& target, const cPrimModelRecord& p,
                                                      u8* scratch, const KxMatrix44& m,
                                                      const PrimDrawState& state) const {
    writeProjectedSphere(*this, target, p, scratch, m, state, nullptr);
}

void cParticleGeneratorPrimModel::drawProjectedSphereAngleFade(cParticleQuadTarget& target,
                                                               const cPrimModelRecord& p, u8* scratch,
                                                               const KxMatrix44& m, const PrimDrawState& state,
                                                               const KxVector3& view) const {
    writeProjectedSphere(*this, target, p, scratch, m, state, &view);
}

void cParticleGeneratorPrimModel::drawProjectedSpheres(cDraw& draw, s32 alpha, u8* scratch) {
    buildProjectedSpheres(*this, draw, alpha, scratch, true);
}

void cParticleGeneratorPrimModel::drawProjectedSpheresUnfaded(cDraw& draw, s32 alpha, u8* scratch) {
    buildProjectedSpheres(*this, draw, alpha, scratch, false);
}
