#include "fx/particle/cParticleGeneratorForce.h"

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectList.h"
#include "fx/grass/rGrassWind.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/uSynchroGrassWinds.h"

KX_DEFINE_CLASS(cParticleGeneratorForce, cParticleGenerator, 0);

bool cParticleGeneratorForce::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const u32 kind = getShapeKind();
    const u32 extra = kind == SHAPE_DIRECTION ? u32(sizeof(cForceDirectionBlock))
                      : kind == SHAPE_LINE    ? 48u * getPointCount()
                                              : 0u;
    return computeBufferLayout(sizeof(cForceRecord), extra, NODE_FORM_BASE);
}

void cParticleGeneratorForce::start() {
    cParticleGenerator::start();
    if (getShapeKind() == SHAPE_DIRECTION) applyAxisWord(mDrawParam.u16At(KIND_AXIS_WORD));
    mDrawType = DRAW_NONE;
}

cForceDirectionBlock& cParticleGeneratorForce::directionBlock(cParticleNodeBase& node) const {
    return *reinterpret_cast<cForceDirectionBlock*>(reinterpret_cast<u8*>(&node) + mNodeBytes);
}

KxVector3* cParticleGeneratorForce::linePoints(cParticleNodeBase& node) const {
    return reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(&node) + mNodeBytes);
}

KxVector3 cParticleGeneratorForce::motionDirection(const cParticleNodeBase& node) const {
    return particleUnitOrAsIs(getMotionRecord(node.mIndex)->mDirection);
}

cUnit* cParticleGeneratorForce::createWind(const cForceRecord& p) const {
    // Only kinds the layout made room for: a line needs at least one point.
    if (p.mShapeKind == SHAPE_POINT) return uSynchroGrassWindPoint::create(mpEffect);
    if (p.mShapeKind == SHAPE_DIRECTION) return uSynchroGrassWindDirection::create(mpEffect);
    if (p.mShapeKind == SHAPE_LINE && p.mPointCount != 0) return uSynchroGrassWindLine::create(mpEffect);
    return nullptr;
}

bool cParticleGeneratorForce::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    auto& p = *static_cast<cForceRecord*>(node);
    p.mShapeKind = getShapeKind();
    p.mPointCount = getPointCount();
    p.mWindGroup = mDrawParam.u32At(KIND_WIND_GROUP);
    p.mpSynchroUnit = nullptr;
    cUnit* unit = createWind(p);
    if (unit == nullptr || !particleFileSynchroUnit(*this, unit)) return false;
    static_cast<uGrassEffect*>(unit)->setResource(dynamic_cast<rGrassWind*>(particleEntryResource(mpEntry, rEffectList::SLOT_GRASS_WIND)));
    p.mpSynchroUnit = unit;
    if (p.mShapeKind == SHAPE_DIRECTION) {
        cForceDirectionBlock& d = directionBlock(p);
        const cKindRanges angles(mDrawParam, KIND_ROTATION), speeds(mDrawParam, KIND_ROTATION_SPEED);
        KxVector3 rotation;
        initRotationPair(node, rotation, d.mRotationSpeed, angles.v, speeds.v, 0);
        d.mRotation[0] = d.mRotation[1] = rotation;
        d.mDirection[0] = d.mDirection[1] = motionDirection(p);
    } else if (p.mShapeKind == SHAPE_LINE) {
        KxVector3* points = linePoints(p);
        const u32 n = p.mPointCount;
        for (u32 i = 0; i < 2 * n; ++i) points[i] = {};
        for (u32 i = 0; i < n; ++i) points[2 * n + i] = p.current();
    }
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorForce::stepParticle(cForceRecord& p) {
    // The particle ends with its wind (its owner or its resource ended it).
    if (!particleCheckSynchroUnit(&p)) return false;
    const u32 c = billboardCurrentSlot(p);
    if (p.mShapeKind == SHAPE_DIRECTION) {
        cForceDirectionBlock& d = directionBlock(p);
        updateRotationVector(&p, d.mRotation[c], d.mRotation[billboardPreviousSlot(p)], &d.mRotationSpeed.x, 0, 1.0f);
        d.mDirection[c] = motionDirection(p);
    } else if (p.mShapeKind == SHAPE_LINE) {
        KxVector3* points = linePoints(p);
        const u32 n = p.mPointCount;
        KxVector3* history = points + 2 * n;
        for (u32 i = n - 1; i > 0; --i) history[i] = history[i - 1];
        history[0] = p.current();
        KxVector3* offsets = points + c * n;
        for (u32 i = 0; i < n; ++i) offsets[i] = history[i] - p.current();
    }
    return true;
}

bool cParticleGeneratorForce::updateParticles() {
    struct cStep final : cKindStep {
        cParticleGeneratorForce* mpGenerator;
        bool step(cParticleNodeBase* node) const override {
            return mpGenerator->stepParticle(*static_cast<cForceRecord*>(node));
        }
    } step;
    step.mpGenerator = this;
    return updateParticlesThen(&step);
}

void cParticleGeneratorForce::refreshParticles() {
    cParticleGenerator::refreshParticles();
    if (getShapeKind() != SHAPE_DIRECTION) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        cForceDirectionBlock& d = directionBlock(*node);
        d.mDirection[0] = d.mDirection[1] = motionDirection(*node);
    }
}

void cParticleGeneratorForce::writeWind(cForceRecord& p) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 t = mSubFrame;
    cUnit* unit = p.mpSynchroUnit;
    const KxVector3 position = particleLerp(p.mPos[q], p.mPos[c], t);
    if (p.mShapeKind == SHAPE_POINT) {
        static_cast<uGrassWindPoint*>(unit)->mPoint = position;
    } else if (p.mShapeKind == SHAPE_DIRECTION) {
        const cForceDirectionBlock& d = directionBlock(p);
        KxMatrix44 m;
        buildParticleMatrix(m, p.mFlags & 0xFFFFu, particleLerp(d.mRotation[q], d.mRotation[c], t),
                            particleLerp(d.mDirection[q], d.mDirection[c], t), p.mGrowth[q] + (p.mGrowth[c] - p.mGrowth[q]) * t);
        KxVector3 axis;
        effectAxisVector(axis, mDrawParam.u16At(KIND_AXIS_WORD) & 0xFu);
        // Not normalised: the particle's scale scales the wind.
        auto* wind = static_cast<uGrassWindDirection*>(unit);
        const KxVector3 scaled = particleTurn(m, axis);
        wind->mDirection = {scaled.x, scaled.y, scaled.z};
    } else {
        const u32 n = p.mPointCount;
        const KxVector3* points = linePoints(p);
        const KxVector3* current = points + c * n;
        const KxVector3* previous = points + q * n;
        auto* wind = static_cast<uGrassWindLine*>(unit);
        wind->mHeadPoint = particleLerp(p.mPos[q] + previous[0], p.mPos[c] + current[0], t);
        wind->mTailPoint = particleLerp(p.mPos[q] + previous[n - 1], p.mPos[c] + current[n - 1], t);
    }
    static_cast<uGrassWind*>(unit)->mWindGroup = p.mWindGroup;
}

void cParticleGeneratorForce::postUpdate() {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (particleCheckSynchroUnit(node)) writeWind(*static_cast<cForceRecord*>(node));
    }
}
