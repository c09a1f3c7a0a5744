// The spawn of one 2D particle from its entry's records. The order of the
// random draws is part of the behaviour: the same seed gives the same effect.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxSinTable.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/Effect2DSpawnWord.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/effectRandomTables.h"

namespace {

using namespace nE2DSpawn;

constexpr f32 kTwoPi = 6.28318531f;



KxVector2 rotate(const KxMatrix44& m, const KxVector2& v) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0], v.x * m.m[0][1] + v.y * m.m[1][1]};
}

f32 sinTurn(f32 turns) { return kxSinTable[kxSinTableIndex(turns)]; }
f32 cosTurn(f32 turns) { return kxSinTable[(kxSinTableIndex(turns) + KX_SIN_TABLE_SIZE / 4) & (KX_SIN_TABLE_SIZE - 1)]; }


}  // namespace

f32 cEffect2DEmitter::drawRange(const cEffectBlock& record, u32 at) {
    return record.f32At(at) + drawFloat() * record.f32At(at + 4);
}

// Curves are evaluated at birth: every time source reads 0 then but the
// emitter's age, the unit's timer and the effect system's frame count.
f32 cEffect2DEmitter::curveValue(const cEffectCurve* curve, f32 blend) const {
    u32 time = 0;
    switch (curve->getTimeSource()) {
        case 1: time = mAge; break;
        case 2:
        case 3: time = mpOwner != nullptr ? mpOwner->mTimer : 0; break;
        case 4: time = sEffect::getInstance() != nullptr ? sEffect::getInstance()->getFrameCounter() : 0; break;
        default: break;
    }
    return particleEvalCurve(curve, time, blend);
}

KxVector2 cEffect2DEmitter::spawnOffset(u32 spawnNo) {
    const cEffectBlock& e = mRecord[nE2D::WORD_EMITTER];
    const u32 shape = e.u8At(nE2D::EM_SHAPE);
    if (shape == 0 || shape > 3) return {};
    const u32 g = e.u32At(nE2D::EM_DIVISIONS);
    // Lines have g + 1 places, ends included; counted wide so that no
    // division count from data wraps to 0.
    const u64 places = shape == 3 ? u64(g) : u64(g) + 1;
    const f32 u = g != 0 ? f32(spawnNo % places) / f32(g) : drawFloat();
    const f32 l = 2.0f * u - 1.0f;
    f32 extent[2] = {e.f32At(nE2D::EM_SHAPE_X), e.f32At(nE2D::EM_SHAPE_Y)};
    const cEffectCurve* curve = (mFlags & SHAPE_CURVE) != 0 ? e.curve32(nE2D::EM_SHAPE_CURVE, cEffectCurve::VECTOR2_KEY) : nullptr;
    if (shape == 1 || shape == 2) {
        if (curve != nullptr) {
            const f32 weights[2] = {0.0f, 0.0f};
            particleEvalVector2Curve(extent, curve, mAge, weights);
        }
        const f32 other = 2.0f * drawFloat() - 1.0f;
        return shape == 1 ? KxVector2{l * extent[0], other * extent[1]} : KxVector2{other * extent[0], l * extent[1]};
    }
    const f32 r = drawFloat();
    const f32 t = kxSinTable[u32(r * 1024.0f) & (KX_SIN_TABLE_SIZE - 1)];
    f32 radius[2] = {e.f32At(nE2D::EM_SHAPE_X) + (1.0f - t) * e.f32At(nE2D::EM_SHAPE_SPREAD_X),
                     e.f32At(nE2D::EM_SHAPE_Y) + (1.0f - t) * e.f32At(nE2D::EM_SHAPE_SPREAD_Y)};
    if (curve != nullptr) {
        const f32 weights[2] = {1.0f - t, 1.0f - t};
        particleEvalVector2Curve(radius, curve, mAge, weights);
    }
    return {radius[0] * cosTurn(u), radius[1] * sinTurn(u)};
}

bool cEffect2DEmitter::spawn(cEffect2DParticle& p) {
    const KxVector2 offset = rotate(mShapeMatrix, spawnOffset(p.mSpawnNo));
    KxVector2 direction{};
    const u32 mode = mRecord[nE2D::WORD_EMITTER].u8At(nE2D::EM_DIRECTION);
    if (mode == 1 || mode == 2) {
        const f32 len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        direction = len >= SHORTEST ? KxVector2{offset.x / len, offset.y / len} : offset;
        if (mode == 2) direction = {-direction.x, -direction.y};
        p.mFlags |= cEffect2DParticle::HAS_DIRECTION;
    }
    for (u32 k = 0; k < 2; ++k) p.mPos[k][0] = mScreenPos.x + offset.x, p.mPos[k][1] = mScreenPos.y + offset.y;
    spawnFade(p);
    spawnMotion(p, offset, direction);
    switch (mKind) {
        case 0: spawnSprite(static_cast<cEffect2DSprite&>(p)); break;
        case 1:
        case 2:
        case 3: spawnStrip(static_cast<cEffect2DStrip&>(p)); break;
        case 4: spawnModel(static_cast<cEffect2DModel&>(p)); break;
        default: break;
    }
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    for (u32 i = 0; i < PASS_WORD_NUM; ++i) {
        u32 low = (particle.u32At(8 * i + 4) & 0x7FF) << 5;
        if (mKind <= 2) {
            const u32 flags = static_cast<cEffect2DSprite&>(p).mPatternState;
            low |= (flags >> 8 & 1) << 26 | (flags >> 9 & 1) << 27 | (flags >> 12 & 1) << 28;
        }
        passWord(p, i) = u64(mPassState[i]) << 32 | low;
    }
    if ((mStateFlags & HOOK_NIBBLE) != 0 && mpOwner != nullptr) mpOwner->customParticle(*this, p, hookKeys(p));
    return true;
}

void cEffect2DEmitter::spawnFade(cEffect2DParticle& p) {
    if (mFadeAt == 0) return;
    const cEffectBlock& f = mRecord[nE2D::WORD_FADE];
    u8* block = p.bytes() + mFadeAt;
    f32 value = 1.0f;
    if (mFadeType == 3 || mFadeType == 4) {
        recordField<u16>(p, mFadeAt) = u16(drawRange16(f, nE2D::FA_RELEASE));
        block[2] = 2;  // hold until released
        const cEffectCurve* curve = f.curve32(nE2D::FA_CURVE, cEffectCurve::FLOAT_KEY);
        const f32 blend = drawFloat();
        value = curve != nullptr ? std::max(0.0f, curveValue(curve, blend)) : 0.0f;
        recordField<f32>(p, mFadeAt + 8) = blend;
        recordField<f32>(p, mFadeAt + 12) = value;  // the value a curve read once keeps
        if (curve != nullptr && !curve->isEvaluatedOnce()) p.mSpawnWord |= SW_FADE_CURVE;
    } else if (mFadeType == 7 || mFadeType == 8) {
        std::memcpy(block, f.data() + nE2D::FA_KEY_TIMES, 32);
        recordField<u16>(p, mFadeAt + 32) = u16(drawRange16(f, nE2D::FA_LIFE));
        const u16 out = u16(drawRange16(f, nE2D::FA_RELEASE_OUT));
        recordField<u16>(p, mFadeAt + 34) = out, recordField<u16>(p, mFadeAt + 36) = out, recordField<u16>(p, mFadeAt + 38) = 0;
        block[40] = 2;
        value = effectEvalFourKeyCurve(&recordField<f32>(p, mFadeAt), &recordField<f32>(p, mFadeAt + 16), 0.0f);
        recordField<f32>(p, mFadeAt + 44) = value;
    } else {
        const u16 in = u16(drawRange16(f, nE2D::FA_IN));
        const u32 holdWord = f.u32At(nE2D::FA_HOLD_WORD);
        const cEffectCurve* holdCurve = f.curveAt(nE2D::holdCurveOffset(holdWord), cEffectCurve::INT_KEY);
        const u16 hold = holdCurve != nullptr ? u16(particleEvalIntCurve(holdCurve, 0, drawInteger()))
                                              : u16(drawRange16(f, nE2D::FA_HOLD));
        const u16 out = u16(drawRange16(f, nE2D::FA_OUT));
        recordField<u16>(p, mFadeAt) = in, recordField<u16>(p, mFadeAt + 2) = hold, recordField<u16>(p, mFadeAt + 4) = out;
        recordField<u16>(p, mFadeAt + 6) = f.u16At(nE2D::FA_HOLD_LIMIT);
        recordField<u16>(p, mFadeAt + 8) = 0;  // the phase's counter
        block[11] = (mStateFlags & KEEP_HOLD) != 0 ? 1 : 0;
        if (mFadeType == 5 || mFadeType == 6) {
            recordField<u16>(p, mFadeAt + 8) = u16(std::max(1u, drawRange16(f, nE2D::FA_DELAY)));
            block[10] = 0;
            value = 0.0f;
        } else if (in != 0) {
            block[10] = 1;
            value = 1.0f / f32(in + 1);
        } else if (hold == 0) {
            block[10] = 3;
            recordField<u16>(p, mFadeAt + 4) = std::max<u16>(out, 1);
            recordField<u16>(p, mFadeAt + 8) = std::max<u16>(out, 1);
        } else {
            block[10] = 2;
            recordField<u16>(p, mFadeAt + 8) = hold;
        }
        recordField<f32>(p, mFadeAt + 12) = value;
    }
    p.mLifeFactor = value;
}

void cEffect2DEmitter::spawnMotion(cEffect2DParticle& p, const KxVector2& offset, const KxVector2& direction) {
    if (mMotionAt == 0) return;
    f32* block = &recordField<f32>(p, mMotionAt);
    if (mMotionType == 0) {
        block[0] = direction.x, block[1] = direction.y, block[2] = offset.x, block[3] = offset.y;
        return;
    }
    if (mMotionType == 3) {
        if (mpOwner != nullptr) mpOwner->customSpawn(*this, p, p.bytes() + mMotionAt, offset, direction);
        return;
    }
    const cEffectBlock& m = mRecord[nE2D::WORD_MOTION];
    const bool curves = mMotionType == 1;
    const cEffectCurve* angleCurve = curves ? m.curve32(nE2D::MO_ANGLE_CURVE, cEffectCurve::FLOAT_KEY) : nullptr;
    const cEffectCurve* speedCurve = curves ? m.curve32(nE2D::MO_SPEED_CURVE, cEffectCurve::FLOAT_KEY) : nullptr;
    const f32 angleBlend = angleCurve != nullptr ? drawFloat() : 0.0f;
    const f32 angle = angleCurve != nullptr ? curveValue(angleCurve, angleBlend) : drawRange(m, nE2D::MO_ANGLE);
    if (reEvaluated(angleCurve)) p.mSpawnWord |= SW_ANGLE_CURVE;
    if (reEvaluated(speedCurve)) p.mSpawnWord |= SW_SPEED_CURVE;
    const f32 speedBlend = speedCurve != nullptr ? drawFloat() : 0.0f;
    const f32 speed = speedCurve != nullptr ? curveValue(speedCurve, speedBlend) : drawRange(m, nE2D::MO_SPEED);
    f32 c = cosTurn(angle / kTwoPi), s = sinTurn(angle / kTwoPi);
    if ((p.mFlags & cEffect2DParticle::HAS_DIRECTION) != 0) {
        const f32 blend = drawRange(mRecord[nE2D::WORD_EMITTER], nE2D::EM_BLEND);
        c = blend * direction.x + (1.0f - blend) * c, s = blend * direction.y + (1.0f - blend) * s;
    }
    // Direction, velocity, then the type's own values (Part of the step).
    block[0] = c, block[1] = s, block[2] = speed * c, block[3] = speed * s;
    if (mMotionType == 1) {
        const f32 accel = drawRange(m, nE2D::MO_ACCEL);
        block[4] = accel * c, block[5] = accel * s;
        block[6] = drawRange(m, nE2D::MO_GRAVITY_X), block[7] = drawRange(m, nE2D::MO_GRAVITY_Y);
        block[8] = angleBlend, block[9] = speedBlend;
        const cEffectCurve* offsetCurve = m.curve32(nE2D::MO_VELOCITY_CURVE, cEffectCurve::VECTOR2_KEY);
        block[10] = offsetCurve != nullptr ? drawFloat() : 0.0f;
        block[11] = offsetCurve != nullptr ? drawFloat() : 0.0f;
        block[12] = block[13] = 0.0f;
        if (offsetCurve != nullptr) particleEvalVector2Curve(&block[12], offsetCurve, 0, &block[10]);
        if (reEvaluated(offsetCurve)) p.mSpawnWord |= SW_OFFSET_CURVE;
        p.mFlags |= cEffect2DParticle::HAS_DIRECTION;
    } else {
        block[4] = drawRange(m, nE2D::MO_ACCEL);  // decay
        block[6] = block[7] = 0.0f;               // the gravity gathered so far
        block[8] = drawRange(m, nE2D::MO_GRAVITY_X), block[9] = drawRange(m, nE2D::MO_GRAVITY_Y);
    }
}
