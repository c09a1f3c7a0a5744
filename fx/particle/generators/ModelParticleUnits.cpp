// Unit mode of the model generator: every particle drives one model unit,
// made at the first frame after its birth (again when someone else deleted
// it) and placed, oriented, scaled, coloured and shown part by part from the
// particle every frame.
#include <cmath>

#include "app/unit/cUnit.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"

namespace {

constexpr f32 kUnitMinLength = 1.0f / 8388608.0f;  // 2^-23

KxVector3 unitLerp(const KxVector3& a, const KxVector3& b, f32 u) {
    KxVector3 out = a + (b - a) * u;
    out.w = 0.0f;
    return out;
}

u16 unitDrawFlags(u32 ownerMode, u32 modelFlags) {
    u32 flags = ownerMode;
    if ((modelFlags & MODEL_FLAG_UNIT_DRAW_8) != 0) flags += 8;
    if ((modelFlags & MODEL_FLAG_UNIT_DRAW_200) != 0) flags += 0x200;
    if ((modelFlags & MODEL_FLAG_UNIT_DRAW_4) != 0) flags += 4;
    if ((modelFlags & MODEL_FLAG_UNIT_DRAW_100) != 0) flags += 0x100;
    return u16(flags);
}

}  // namespace

cUnit* cParticleGeneratorModel::unitOf(cModelRecord& p) {
    if (particleCheckSynchroUnit(&p)) return p.mpSynchroUnit;
    const cEffectModelServices& s = uEffect::sModelServices;
    if (s.createUnit == nullptr) return nullptr;
    const bool mirrored = (mNodeInitWord & NODE_MIRRORED) != 0;
    cUnit* unit = s.createUnit(mpEffect, getModel(), mDrawParam.u32At(8), mirrored);
    if (unit == nullptr || !particleFileSynchroUnit(*this, unit)) return nullptr;
    // A new unit takes the part and colour whether or not they changed.
    p.mMode |= MODEL_MODE_CHANGED;
    p.mpSynchroUnit = unit;
    return unit;
}

cModelUnitState cParticleGeneratorModel::unitState(const cModelRecord& p) const {
    const cEffectBlock& k = mDrawParam;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 u = mSubFrame;
    const s32 t = s32(mSubFrame256);
    cModelUnitState out{};
    out.mPos = unitLerp(p.mPos[q], p.mPos[c], u);
    KxMatrix44 m;
    buildModelParticleMatrix(m, p.mFlags & 0xFFFFu, unitLerp(p.mRotation[q], p.mRotation[c], u),
                             unitLerp(p.mDirection[q], p.mDirection[c], u), lerpParticleScale(p));
    f32 rows[3][3];
    f32 lengths[3];
    for (u32 r = 0; r < 3; ++r) {
        const f32* row = m.m[r];
        lengths[r] = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2] + row[3] * row[3]);
        const f32 scale = lengths[r] >= kUnitMinLength ? 1.0f / lengths[r] : 1.0f;
        for (u32 col = 0; col < 3; ++col) rows[r][col] = row[col] * scale;
    }
    out.mScale = {lengths[0], lengths[1], lengths[2], 0.0f};
    out.mQuat = modelRowsQuaternion(rows);
    const u32 color = billboardBlendColor(p.mColor[q], p.mColor[c], t, 256);
    const f32 alpha = f32(color >> 24) * (1.0f / 255.0f);
    out.mTransparency = alpha;
    out.mChanged = (p.mMode & MODEL_MODE_CHANGED) != 0;
    out.mPartIndex = p.partIndex();
    const f32 f = f32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), t)) * (1.0f / 256.0f);
    const auto channel = [&](u32 shift) { return f32(color >> shift & 0xFFu) * f / 255.0f; };
    out.mBaseColor = {channel(0), channel(8), channel(16), f};
    particleSynchroUnitState(*this, out.mSynchro);
    for (f32& v : out.mSynchro.mViewFactors) v *= alpha;
    const u32 ownerMode = mpEffect != nullptr ? mpEffect->getDrawMode() : 0;
    out.mDrawFlags = unitDrawFlags(ownerMode, k.u32At(MODEL_KIND_FLAGS));
    out.mDrawView = u16(mpEffect != nullptr ? mpEffect->getDrawView() & 0x3FFu : 0);
    out.mPriorityBias = modelPriorityBias(0, k.s32At(MODEL_KIND_PRIORITY));
    return out;
}

void cParticleGeneratorModel::updateUnits() {
    const cEffectModelServices& s = uEffect::sModelServices;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        auto& p = *static_cast<cModelRecord*>(node);
        cUnit* unit = unitOf(p);
        // Without a unit the particle cannot be shown: it goes.
        if (unit == nullptr) {
            node = freeParticle(node);
            continue;
        }
        if (s.updateUnit != nullptr) s.updateUnit(unit, unitState(p));
        p.mMode &= ~MODEL_MODE_CHANGED;
        node = node->mpNext;
    }
}
