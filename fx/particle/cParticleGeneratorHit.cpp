#include "fx/particle/cParticleGeneratorHit.h"

#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cParticleGeneratorHit, cParticleGenerator, 0);

namespace {

constexpr u32 kMotionGrowth = 0x4, kMotionStart = 0x8, kMotionRange = 0xC;
constexpr u32 kMainGrowth = 0x48, kMainStart = 0x40, kMainRange = 0x44;

}  // namespace

bool cParticleGeneratorHit::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           computeBufferLayout(sizeof(cHitRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorHit::start() {
    cParticleGenerator::start();
    mDrawType = DRAW_NONE;
}

void cParticleGeneratorHit::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

void cParticleGeneratorHit::readSphere(f32& growth, f32& start, f32& range) const {
    if (mpKindData != nullptr) {
        const auto at = [this](u32 offset) {
            f32 value;
            std::memcpy(&value, mpKindData + offset, sizeof value);
            return value;
        };
        growth = at(kMotionGrowth);
        start = at(kMotionStart);
        range = at(kMotionRange);
        return;
    }
    growth = mDrawParam.f32At(kMainGrowth);
    start = mDrawParam.f32At(kMainStart);
    range = mDrawParam.f32At(kMainRange);
}

bool cParticleGeneratorHit::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    auto& p = *static_cast<cHitRecord*>(node);
    f32 growth, start, range;
    readSphere(growth, start, range);
    p.mLimit = start + range;
    p.mGrowth = growth;
    p.mBaseRadius = start;
    if (growth != 0.0f) p.mFlags2 |= FLAG2_GROWING;
    p.mRadius[0] = p.mRadius[1] = start * mUniformScale;
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorHit::growParticle(cHitRecord& p) const {
    if ((p.mFlags2 & FLAG2_GROWING) != 0) {
        f32 v = p.mBaseRadius + p.mGrowth;
        if (v < 0.0f) return false;
        if (v > p.mLimit) {
            v = p.mLimit;
            p.mFlags2 &= ~FLAG2_GROWING;
        }
        p.mBaseRadius = v;
    }
    p.mRadius[(p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0] = mUniformScale * p.mBaseRadius;
    return true;
}

bool cParticleGeneratorHit::updateParticles() {
    struct cStep final : cKindStep {
        const cParticleGeneratorHit* mpGenerator;
        bool step(cParticleNodeBase* node) const override {
            return mpGenerator->growParticle(*static_cast<cHitRecord*>(node));
        }
    } step;
    step.mOwnParticleOnly = true;
    step.mCountsEnded = true;
    step.mpGenerator = this;
    return updateParticlesThen(&step);
}
