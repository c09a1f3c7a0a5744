#include "fx/particle/cParticleGeneratorCustom.h"

#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorCustom, cParticleGenerator, 0);

bool cParticleGeneratorCustom::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const u32 extra = ownerBytes(owner->getCustomParticleBytes(mDrawParam.data()));
    return computeBufferLayout(sizeof(cCustomRecord), extra, NODE_FORM_BASE);
}

void cParticleGeneratorCustom::start() {
    cParticleGenerator::start();
    mDrawType = DRAW_CUSTOM;
    billboardCopyColorPair(*this);
}

bool cParticleGeneratorCustom::setupKindData() {
    if (mpEffect == nullptr) return false;
    return mpEffect->requireTempBuffer(mpEffect->getCustomTempBufferSize(mDrawParam.data())) && prepareKindData(0);
}

void cParticleGeneratorCustom::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

void cParticleGeneratorCustom::postUpdate() {
    if (mpEffect != nullptr) mpEffect->postUpdateCustom(this);
}

void cParticleGeneratorCustom::draw(cDraw& draw) {
    if (mpEffect != nullptr) mpEffect->drawCustom(this, draw);
}

bool cParticleGeneratorCustom::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    if (mpEffect != nullptr) mpEffect->initCustomParticle(this, node, spawn != nullptr ? spawn->mFadeValue : 1.0f);
    pickTexturePattern(node);
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorCustom::updateParticles() {
    struct cStep final : cKindStep {
        cParticleGeneratorCustom* mpGenerator;
        bool step(cParticleNodeBase* node) const override {
            uEffect* owner = mpGenerator->mpEffect;
            return owner != nullptr && owner->updateCustomParticle(mpGenerator, node);
        }
    } step;
    step.mpGenerator = this;
    if (!updateParticlesThen(&step)) return false;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        billboardAdjustOwnerColor(*this, *static_cast<cCustomRecord*>(node));
    }
    return true;
}
