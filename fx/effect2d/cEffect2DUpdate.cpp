// One step of a 2D emitter: its lifetime, the spawns from the free list, the
// particles' motion and fade, and the pass block's range values.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/Effect2DSpawnWord.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/EffectCurveEval.h"

namespace {

using namespace nE2DSpawn;


// Fade phases.
enum : u8 { PHASE_DELAY, PHASE_IN, PHASE_HOLD, PHASE_OUT, PHASE_DEAD };


KxVector2 normalised(const KxVector2& v, const KxVector2& otherwise) {
    const f32 len = std::sqrt(v.x * v.x + v.y * v.y);
    return len >= SHORTEST ? KxVector2{v.x / len, v.y / len} : otherwise;
}

}  // namespace

void cEffect2DEmitter::refreshPosition() {
    if (mpOwner == nullptr) return;
    const cEffectBlock& e = mRecord[nE2D::WORD_EMITTER];
    if ((mpOwner->mFlags & uEffect2D::WORLD_POS) != 0) {
        const s32 joint = e.s32At(nE2D::EM_JOINT);
        uCoord* parent = mpOwner->getParent();
        const KxMatrix44* m = parent != nullptr && joint >= 0 ? parent->getWorldMatrix(joint) : nullptr;
        const KxVector3& p = mpOwner->mPos;
        mWorldPos = m != nullptr ? KxVector4{m->m[3][0], m->m[3][1], m->m[3][2], 0.0f} : KxVector4{p.x, p.y, p.z, 0.0f};
    }
    mScreenPos = {mpOwner->mScreenPos.x + e.f32At(nE2D::EM_OFFSET), mpOwner->mScreenPos.y + e.f32At(nE2D::EM_OFFSET + 4)};
}

// A duration or interval: with a growth the accumulator walks it between
// base and base + range, else a draw from the range.
u32 cEffect2DEmitter::cycleLength(u32 atField, u32 growthAt, f32& accumulator) {
    const cEffectBlock& e = mRecord[nE2D::WORD_EMITTER];
    const f32 growth = e.f32At(growthAt);
    if (growth == 0.0f) return drawRange16(e, atField);
    const f32 base = f32(e.u16At(atField)), top = base + f32(e.u16At(atField + 2));
    const f32 c = base + std::trunc(accumulator);
    // A value from data that is no number acts as the base.
    if (!(c >= base)) return u32(base);
    if (c > top) return u32(top);
    accumulator += growth;
    return u32(c);
}

u32 cEffect2DEmitter::curveTime(u32 source, const cEffect2DParticle* particle) const {
    switch (source) {
        case 1: return mAge;
        case 2:
        case 3: return mpOwner != nullptr ? mpOwner->mTimer : 0;
        case 4: return sEffect::getInstance() != nullptr ? sEffect::getInstance()->getFrameCounter() : 0;
        default: return particle != nullptr ? particle->mAge : mAge;
    }
}

f32 cEffect2DEmitter::stepCurve(const cEffectCurve* curve, const cEffect2DParticle& particle, f32 blend) const {
    return particleEvalCurve(curve, curveTime(curve->getTimeSource(), &particle), blend);
}

u32 cEffect2DEmitter::emitCount() {
    const cEffectBlock& e = mRecord[nE2D::WORD_EMITTER];
    u32 count = 1;
    if (mEmitterType != 0) {
        const cEffectCurve* curve =
            (mFlags & COUNT_CURVE) != 0 ? e.curve32(nE2D::EM_COUNT_CURVE, cEffectCurve::INT_KEY) : nullptr;
        if (curve != nullptr) {
            const u32 source = curve->getTimeSource();
            // The emitter's own clock for every source but the timers.
            const u32 t = source == 2 || source == 3 || source == 4 ? curveTime(source, nullptr) : mAge;
            count = u32(std::max(0, particleEvalIntCurve(curve, t, mCountRandom)));
        } else {
            count = drawRange16(e, nE2D::EM_PER_STEP);
        }
    }
    // A countdown of 0 from data emits once, as a countdown of 1.
    const bool last = mCountdown <= 1;
    mCountdown = last ? 0 : u16(mCountdown - 1);
    if (last) endCycle();
    ++mAge;
    return count;
}

// The emission of a cycle has ended: on to the interval, the next cycle or
// the end.
void cEffect2DEmitter::endCycle() {
    if (mEmitterType == 0) {
        mLifeState = LIFE_FINISHED;
        mFlags |= FINISHED;
        return;
    }
    mCountdown = u16(std::min(cycleLength(nE2D::EM_INTERVAL, nE2D::EM_INTERVAL_GROWTH, mIntervalAcc), 0xFFFFu));
    if (mCountdown != 0) {
        mLifeState = LIFE_INTERVAL;
    } else if (mCyclesLeft == 0) {
        mLifeState = LIFE_CYCLE;
    } else if (--mCyclesLeft == 0) {
        mLifeState = LIFE_FINISHED;
        mFlags |= FINISHED;
    } else {
        mLifeState = LIFE_CYCLE;
    }
}

u32 cEffect2DEmitter::lifetimeCount() {
    const cEffectBlock& e = mRecord[nE2D::WORD_EMITTER];
    switch (mLifeState) {
        case LIFE_START:
            mCountdown = mStartDelay;
            mAge = 0;
            mSpawnedNum = mSpawnStepNum = 0;
            mLifeState = LIFE_DELAY;
            [[fallthrough]];
        case LIFE_DELAY:
            if (mCountdown != 0) {
                --mCountdown;
                return 0;
            }
            mCyclesLeft = mEmitterType == 0 ? 1 : u16(drawRange16(e, nE2D::EM_CYCLES));
            mLifeState = LIFE_CYCLE;
            [[fallthrough]];
        case LIFE_CYCLE:
            mCountdown =
                mEmitterType == 0 ? 1 : u16(std::min(cycleLength(nE2D::EM_DURATION, nE2D::EM_DURATION_GROWTH, mDurationAcc), 0xFFFFu));
            mLifeState = LIFE_EMIT;
            [[fallthrough]];
        case LIFE_EMIT: return emitCount();
        case LIFE_INTERVAL:
            if (mCountdown == 0 || --mCountdown == 0) {
                if (mCyclesLeft != 0 && --mCyclesLeft == 0) {
                    mLifeState = LIFE_FINISHED;
                    mFlags |= FINISHED;
                } else {
                    mLifeState = LIFE_CYCLE;
                }
            }
            ++mAge;
            return 0;
        default: ++mAge; return 0;
    }
}

void cEffect2DEmitter::spawnStep(u32 count) {
    for (u32 i = 0; i < count; ++i) {
        // A full pool spawns fewer than asked.
        cEffect2DParticle* p = takeParticle();
        if (p == nullptr) break;
        p->mSpawnNo = u16((mStateFlags & BY_STEP) != 0 ? mSpawnStepNum : mSpawnedNum);
        p->mFlags = cEffect2DParticle::LIVE | cEffect2DParticle::PREVIOUS_SLOT;
        p->mSpawnWord = 0, p->mAge = 0, p->mLifeFactor = 1.0f;
        if (spawn(*p)) {
            ++mSpawnedNum;
        } else {
            freeParticle(p);
        }
    }
    if (count != 0) ++mSpawnStepNum;
}

bool cEffect2DEmitter::step() {
    mStateFlags ^= PARITY_OFF | PARITY_ON;
    spawnStep(lifetimeCount());
    mLiveNum = stepLive();
    updatePassRange();
    if (mLiveNum == 0 && (mFlags & FINISHED) != 0) {
        mFlags &= u16(~(FINISHED | ACTIVE_BITS));
        return false;
    }
    return true;
}

void cEffect2DEmitter::updatePassRange() {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 blockAt = particle.u16At(nE2D::PA_PASS_BLOCK);
    if (blockAt == 0) return;
    const cEffectCurve* curve = particle.curve32(blockAt + nE2D::PP_RANGE_CURVE, cEffectCurve::FLOAT_KEY);
    if (curve == nullptr) return;
    const u32 source = curve->getTimeSource();
    u32 t = source == 2 || source == 3 || source == 4 ? curveTime(source, nullptr) : mAge;
    if (t != 0 && source != 1) --t;
    const f32 start = std::clamp(particleEvalCurve(curve, t, 0.0f), 0.0f, 1.0f);
    const f32 end = std::clamp(particleEvalCurve(curve, t, 1.0f), start, 1.0f);
    // The resource's data is shared by every unit playing it; the load
    // checked the block lies inside it.
    u8* block = const_cast<u8*>(particle.data()) + blockAt;
    effect2DStoreRange(block + nE2D::PP_RANGE_START, start);
    effect2DStoreRange(block + nE2D::PP_RANGE_END, end);
}

bool cEffect2DEmitter::moveParticle(cEffect2DParticle& p) {
    if (mMotionAt == 0) return true;
    f32* block = &recordField<f32>(p, mMotionAt);
    const u32 c = p.current();
    switch (mMotionType) {
        case 0:
            p.mPos[c][0] = mScreenPos.x + block[2], p.mPos[c][1] = mScreenPos.y + block[3];
            return true;
        case 1: {
            const KxVector2 v{block[2] + block[12], block[3] + block[13]};
            const KxVector2 d = normalised(v, {block[0], block[1]});
            block[0] = d.x, block[1] = d.y;
            const cEffectBlock& m = mRecord[nE2D::WORD_MOTION];
            const cEffectCurve* angleCurve =
                (p.mSpawnWord & SW_ANGLE_CURVE) != 0 ? m.curve32(nE2D::MO_ANGLE_CURVE, cEffectCurve::FLOAT_KEY) : nullptr;
            const cEffectCurve* speedCurve =
                (p.mSpawnWord & SW_SPEED_CURVE) != 0 ? m.curve32(nE2D::MO_SPEED_CURVE, cEffectCurve::FLOAT_KEY) : nullptr;
            if (angleCurve != nullptr || speedCurve != nullptr) {
                const f32 speed = speedCurve != nullptr ? stepCurve(speedCurve, p, block[9])
                                                        : std::sqrt(block[2] * block[2] + block[3] * block[3]);
                KxVector2 dir = normalised({block[2], block[3]}, {block[0], block[1]});
                if (angleCurve != nullptr) {
                    const f32 angle = stepCurve(angleCurve, p, block[8]);
                    dir = {std::cos(angle), std::sin(angle)};
                }
                block[2] = dir.x * speed, block[3] = dir.y * speed;
            }
            if ((p.mSpawnWord & SW_OFFSET_CURVE) != 0) {
                if (const cEffectCurve* curve = m.curve32(nE2D::MO_VELOCITY_CURVE, cEffectCurve::VECTOR2_KEY))
                    particleEvalVector2Curve(&block[12], curve, curveTime(curve->getTimeSource(), &p), &block[10]);
            }
            block[2] += block[4], block[3] += block[5];
            block[12] += block[6], block[13] += block[7];
            p.mPos[c][0] += v.x, p.mPos[c][1] += v.y;
            p.mFlags |= cEffect2DParticle::HAS_DIRECTION;
            return true;
        }
        case 2: {
            if (moveSteadily(p, c)) return true;
            const KxVector2 v{block[2] + block[6], block[3] + block[7]};
            p.mPos[c][0] += v.x, p.mPos[c][1] += v.y;
            p.mFlags |= cEffect2DParticle::HAS_DIRECTION;
            const KxVector2 d = normalised(v, {block[0], block[1]});
            block[0] = d.x, block[1] = d.y;
            block[2] *= block[4], block[3] *= block[4];
            block[6] += block[8], block[7] += block[9];
            p.mFlags |= cEffect2DParticle::HAS_DIRECTION;
            return true;
        }
        case 3: return mpOwner == nullptr || mpOwner->customMotion(*this, p, p.bytes() + mMotionAt);
        default: return true;
    }
}

bool cEffect2DEmitter::keepsHold(const cEffect2DParticle& p) const {
    return (mStateFlags & KEEP_HOLD) != 0 && (p.bytes()[mFadeAt + 11] & 1) != 0;
}

// Phase 2 ends: on to the fade-out, or dead without one.
bool cEffect2DEmitter::releaseHold(u8& phase, u16& counter, u16 fadeOut) {
    phase = fadeOut != 0 ? PHASE_OUT : PHASE_DEAD;
    counter = fadeOut;
    return phase != PHASE_DEAD;
}

// Types 1, 2, 5 and 6: delay, fade-in, hold, fade-out.
bool cEffect2DEmitter::fadeEnvelope(cEffect2DParticle& p) {
    u8* block = p.bytes() + mFadeAt;
    const u16 in = recordField<u16>(p, mFadeAt), hold = recordField<u16>(p, mFadeAt + 2), out = recordField<u16>(p, mFadeAt + 4);
    u16& extension = recordField<u16>(p, mFadeAt + 6);
    u16& counter = recordField<u16>(p, mFadeAt + 8);
    u8& phase = block[10];
    f32& value = recordField<f32>(p, mFadeAt + 12);
    switch (phase) {
        case PHASE_DELAY:
            if (counter > 1) {
                --counter;
                break;
            }
            if (in != 0) {
                phase = PHASE_IN, counter = 0, value = 1.0f / f32(in + 1);
            } else if (hold == 0) {
                phase = PHASE_OUT, counter = std::max<u16>(out, 1);
            } else {
                phase = PHASE_HOLD, counter = hold, value = 1.0f;
            }
            p.mFlags |= cEffect2DParticle::LIFE_CHANGED;
            break;
        case PHASE_IN:
            ++counter;
            if (counter < in) {
                value = f32(counter + 1) / f32(in + 1);
            } else {
                value = 1.0f;
                if (hold != 0) {
                    phase = PHASE_HOLD, counter = hold;
                } else if (keepsHold(p)) {
                    phase = PHASE_HOLD, counter = 1;
                } else if (!releaseHold(phase, counter, out)) {
                    value = 0.0f;
                }
            }
            p.mFlags |= cEffect2DParticle::LIFE_CHANGED;
            break;
        case PHASE_HOLD:
            if (keepsHold(p)) {
                // An extension of 0 holds until keep-hold is released.
                if (extension == 0 || --extension != 0) break;
            } else if (counter > 1) {
                --counter;
                break;
            }
            if (!releaseHold(phase, counter, out)) value = 0.0f;
            break;
        case PHASE_OUT:
            p.mFlags |= cEffect2DParticle::LIFE_CHANGED;
            if (counter <= 1 || out == 0) {
                phase = PHASE_DEAD, value = 0.0f;
            } else {
                --counter;
                value = f32(counter) / f32(out);
            }
            break;
        default: phase = PHASE_DEAD; break;
    }
    p.mLifeFactor = value;
    return phase != PHASE_DEAD;
}

// Types 3, 4, 7 and 8: m of the release envelope, held at 1 while the
// emitter keeps hold, then counting down the fade-out; 0 with the phase
// dead when it is over.
f32 cEffect2DEmitter::releaseEnvelope(u8& phase, u16& counter, u16 fadeOut) {
    if (phase == PHASE_HOLD) {
        if ((mStateFlags & KEEP_HOLD) != 0) return 1.0f;
        return releaseHold(phase, counter, fadeOut) ? 1.0f : 0.0f;
    }
    if (phase == PHASE_OUT && counter > 1 && fadeOut != 0) {
        --counter;
        return f32(counter) / f32(fadeOut);
    }
    phase = PHASE_DEAD;
    return 0.0f;
}

// Types 3 and 4: the fade curve scaled by the release envelope.
bool cEffect2DEmitter::fadeCurve(cEffect2DParticle& p) {
    u8& phase = p.bytes()[mFadeAt + 2];
    const f32 m = releaseEnvelope(phase, recordField<u16>(p, mFadeAt + 4), recordField<u16>(p, mFadeAt));
    const cEffectCurve* curve = mRecord[nE2D::WORD_FADE].curve32(nE2D::FA_CURVE, cEffectCurve::FLOAT_KEY);
    // Without a fade curve there is nothing to show.
    if (curve == nullptr) phase = PHASE_DEAD;
    if (phase == PHASE_DEAD) {
        p.mLifeFactor = 0.0f;
        return false;
    }
    f32 base = recordField<f32>(p, mFadeAt + 12);
    if ((p.mSpawnWord & SW_FADE_CURVE) != 0) {
        const u32 t = curveTime(curve->getTimeSource(), &p);
        base = particleEvalCurve(curve, t, recordField<f32>(p, mFadeAt + 8));
        const cEffectKeyPos pos = effectCurveFindKey(curve->keys(), curve->getKeyCount(), cEffectCurve::FLOAT_KEY, false, t);
        if (!curve->isLoop() && pos.mState == EFFECT_KEY_ENDED && std::max(0.0f, base * m) == 0.0f) phase = PHASE_DEAD;
    }
    const f32 value = std::max(0.0f, base * m);
    if (value != p.mLifeFactor) p.mFlags |= cEffect2DParticle::LIFE_CHANGED;
    p.mLifeFactor = value;
    return phase != PHASE_DEAD;
}

// Types 7 and 8: four keys over the particle's life.
bool cEffect2DEmitter::fadeKeys(cEffect2DParticle& p) {
    const f32* times = &recordField<f32>(p, mFadeAt);
    const f32* values = &recordField<f32>(p, mFadeAt + 16);
    const u16 life = recordField<u16>(p, mFadeAt + 32);
    u16& step = recordField<u16>(p, mFadeAt + 38);
    u8& phase = p.bytes()[mFadeAt + 40];
    f32& value = recordField<f32>(p, mFadeAt + 44);
    const f32 m = releaseEnvelope(phase, recordField<u16>(p, mFadeAt + 36), recordField<u16>(p, mFadeAt + 34));
    if (phase == PHASE_DEAD) {
        value = p.mLifeFactor = 0.0f;
        return false;
    }
    step = u16(step + 1);
    // A life of 0 from data is over at once.
    const f32 x = life != 0 ? f32(step) / f32(life) : 1.0f;
    value = std::max(0.0f, effectEvalFourKeyCurve(times, values, x) * m);
    p.mFlags |= cEffect2DParticle::LIFE_CHANGED;
    if (step >= life) {
        if (times[3] != 0.0f && life != 0) {
            step = u16(step % life);
        } else if (value == 0.0f) {
            phase = PHASE_DEAD;
        }
    }
    p.mLifeFactor = value;
    return phase != PHASE_DEAD;
}

bool cEffect2DEmitter::fadeParticle(cEffect2DParticle& p) {
    if (mFadeAt == 0) return true;
    switch (mFadeType) {
        case 1:
        case 2:
        case 5:
        case 6: return fadeEnvelope(p);
        case 3:
        case 4: return fadeCurve(p);
        case 7:
        case 8: return fadeKeys(p);
        default: return true;
    }
}
