#include "fx/effect/uSimpleEffect.h"

#include <cmath>
#include <new>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rVertices.h"
#include "fx/effect/sEffect.h"
#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/effectRandomTables.h"

KX_DEFINE_CLASS(uSimpleEffect, uBaseEffect, 0);

namespace {

// Common block: the start value count and list.
constexpr u32 kSimpleStartCount = 15;
constexpr u32 kSimpleStartValues = 16;
constexpr u32 kSimpleStartValueMax = 8;
// Type block fields.
constexpr u32 kSimpleTypeWord4 = 4;
constexpr u32 kSimpleTypeLight = 8;
constexpr u32 kSimpleTypeVb = 0x16;
constexpr u32 kSimpleTypeFactor = 0x20;
constexpr u32 kSimpleTypeWidth = 0x28;
constexpr u32 kSimpleTypeFadeParams = 0x3E;
constexpr u32 kSimpleTypeColorMode = 0x40;
constexpr u32 kSimpleTypeColors = 0x48;
constexpr u32 kSimpleTypeAnimFlags = 0x50;
constexpr u32 kSimpleTypePattern = 0x52;
constexpr u32 kSimpleTypeStartFrame = 0x54;
constexpr u32 kSimpleTypeFrameRate = 0x58;
constexpr u32 kSimpleTypeShape0 = 0x270;
constexpr u32 kSimpleTypeShape1 = 0x278;
constexpr u32 kSimpleTypeShape2 = 0x280;
constexpr u32 kSimpleTypeShape3 = 0x290;
constexpr u32 kSimpleTypePivot = 0x2A0;
constexpr u32 kSimpleTypePolygonWord = 0x2A0;
constexpr u32 kSimpleTypePolygonWidth = 0x2C0;
constexpr u32 kSimpleTypePolygonHeight = 0x2C8;
constexpr u32 kSimpleJointOffset = 32;
constexpr u32 kSimpleFadeOn = 1u << 29;
constexpr u32 kSimpleTypeFadeBit = 1u << 16;

KxAllocator* simpleAllocator() { return kxAllocatorOf(&uSimpleEffect::DTI); }

f32 simpleFrameStep(f32 rate, f32 factor, u32 count) {
    const f32 r = rate * factor;
    const f32 n = f32(count != 0 ? count : 1);
    return r - std::trunc(r / n) * n;
}

}  // namespace

uSimpleEffect::uSimpleEffect() = default;

uSimpleEffect::~uSimpleEffect() {
    deleteParticles();
    setVertices(nullptr);
}

uSimpleEffect* uSimpleEffect::create() {
    KxObject* object = DTI.newInstance();
    return object != nullptr ? static_cast<uSimpleEffect*>(object) : nullptr;
}

f32 uSimpleEffect::effectRandomFloatOf(u32& counter) { return effectRandomFloat(counter); }

const rEffectList* uSimpleEffect::getList() const {
    cResource* resource = getResource();
    return kxCast<rEffectList>(resource);
}

const rEffectAnim* uSimpleEffect::patternResource() const {
    const auto* state = static_cast<const rEffectList::EntryState*>(mpEntryState);
    cResource* resource = state != nullptr ? state->mpResource[rEffectList::SLOT_ANIMATION] : nullptr;
    return kxCast<rEffectAnim>(resource);
}

// ---- Particles ----

void uSimpleEffect::deleteParticles() {
    while (mpParticles != nullptr) {
        Particle* next = mpParticles->mpNext;
        mpParticles->~Particle();
        simpleAllocator()->free(mpParticles);
        mpParticles = next;
    }
    mParticleNum = 0;
    mParticleBuffSize = 0;
}

uSimpleEffect::Particle* uSimpleEffect::addParticle() {
    void* block = simpleAllocator()->alloc(sizeof(Particle), 16);
    if (block == nullptr) return nullptr;
    auto* particle = ::new (block) Particle();
    particle->mSerial = mParticleCreateNum;
    particle->mpNext = mpParticles;
    if (mpParticles != nullptr) mpParticles->mpPrev = particle;
    mpParticles = particle;
    ++mParticleNum;
    ++mParticleCreateNum;
    mParticleBuffSize = PARTICLE_BYTES * mParticleNum;
    if (isSetUp()) initParticle(*particle);
    return particle;
}

void uSimpleEffect::setVertices(cResource* vertices) {
    deleteParticles();
    sResource* manager = sResource::getInstance();
    rVertices* next = kxCast<rVertices>(vertices);
    // The new reference first: setting the held resource again must not free it.
    if (next != nullptr && manager != nullptr) manager->addRef(next);
    if (mpVertices != nullptr && manager != nullptr) manager->release(mpVertices);
    mpVertices = next;
    if (mpVertices == nullptr) return;
    bool all = true;
    for (u32 i = 0; i < mpVertices->getVertexNum(); ++i) {
        Particle* particle = addParticle();
        if (particle == nullptr || particle->mSerial == 0xFFFFFFFFu) {
            all = false;
            break;
        }
        const f32* v = mpVertices->getVertex(i);
        particle->mPosition = {v[0], v[1], v[2], 0.0f};
    }
    if (all && getList() == nullptr) mFlags |= FLAG_INIT_PENDING;
}

cResource* uSimpleEffect::getVerticesValue() { return mpVertices; }

void uSimpleEffect::initParticle(Particle& p) {
    const cEffectBlock& t = mType;
    p.mState |= 1u;
    ++mRandomCounter;
    u32 start = t.u16At(kSimpleTypeStartFrame);
    const u16 startRange = t.u16At(kSimpleTypeStartFrame + 2);
    if (startRange != 0) start += effectRandomTables.mInteger[mRandomCounter & cEffectRandomTables::MASK] % (u32(startRange) + 1);
    p.mPatternMode = u16(effectPickAnimFlags(t.u16At(kSimpleTypeAnimFlags), mRandomCounter));
    ++mRandomCounter;
    u32 pattern = t.u8At(kSimpleTypePattern);
    const u8 patternRange = t.u8At(kSimpleTypePattern + 1);
    if (patternRange != 0) pattern += effectRandomTables.mInteger[mRandomCounter & cEffectRandomTables::MASK] % (u32(patternRange) + 1);
    p.mPattern = u16(pattern);
    const rEffectAnim* anim = patternResource();
    // A pattern the resource does not hold, or one of no frames, counts one frame.
    const u32 frames = anim != nullptr ? anim->getFrameNum(p.mPattern) : 1;
    p.mFrameNum = u16(frames != 0 ? frames : 1);
    p.mLastFrame = u16(p.mFrameNum - 1);
    p.mFramePosition = p.mShownFrame = f32(start);
    p.mFrameStep = simpleFrameStep(t.f32At(kSimpleTypeFrameRate), mStepFactor, p.mFrameNum);
    effectPackPrimitiveState(p.mPrimitiveState, t.u8At(3), p.mPatternMode, mDrawFlags);
    p.mPrimitiveState[0] &= ~(3u << 30);
    p.mFactor = u16(particleTruncate((nextFraction() * t.f32At(kSimpleTypeFactor + 4) + t.f32At(kSimpleTypeFactor)) * 256.0f));
    u8 a[4], b[4], colour[4];
    for (u32 i = 0; i < 4; ++i) {
        a[i] = t.u8At(kSimpleTypeColors + i);
        b[i] = t.u8At(kSimpleTypeColors + 4 + i);
    }
    effectPickColor(colour, a, b, t.u8At(kSimpleTypeColorMode), mRandomCounter);
    p.mColor = u32(colour[0]) | u32(colour[1]) << 8 | u32(colour[2]) << 16 | u32(colour[3]) << 24;
    if ((mMode & MODE_VB_INVALID) != 0) {
        p.mVbValue = 0;
    } else {
        u32 vb = t.u8At(kSimpleTypeVb);
        const u8 vbRange = t.u8At(kSimpleTypeVb + 1);
        if (vbRange != 0) vb += effectRandomInteger(mRandomCounter) % vbRange;
        p.mVbValue = u8(vb);
    }
    const auto draw = [&](u32 at) { return t.f32At(at) + nextFraction() * t.f32At(at + 4); };
    f32* s = p.mShape;
    if (mEntryType == 0) {
        s[SHAPE_ANGLE] = draw(kSimpleTypeShape0);
        s[SHAPE_WIDTH] = draw(kSimpleTypeWidth);
        s[SHAPE_HEIGHT] = draw(kSimpleTypeShape2);
    } else if (mEntryType == 2) {
        s[SHAPE_X] = draw(kSimpleTypeShape0);
        s[SHAPE_Y] = draw(kSimpleTypeShape1);
        s[SHAPE_ANGLE] = draw(kSimpleTypeShape2);
        const f32 scale = draw(kSimpleTypeWidth);
        s[SHAPE_WIDTH] = draw(kSimpleTypePolygonWidth) * scale;
        s[SHAPE_HEIGHT] = draw(kSimpleTypePolygonHeight) * scale;
    } else {
        s[SHAPE_ANGLE] = draw(kSimpleTypeShape0);
        const f32 scale = draw(kSimpleTypeWidth);
        s[SHAPE_WIDTH] = draw(kSimpleTypeShape2) * scale;
        s[SHAPE_X] = t.f32At(kSimpleTypePivot) * s[SHAPE_WIDTH];
        s[SHAPE_HEIGHT] = draw(kSimpleTypeShape3) * scale;
        s[SHAPE_Y] = t.f32At(kSimpleTypePivot + 4) * s[SHAPE_HEIGHT];
    }
}

void uSimpleEffect::initPendingParticles() {
    mParticleNum = 0;
    for (Particle* p = mpParticles; p != nullptr; p = p->mpNext) {
        initParticle(*p);
        ++mParticleNum;
    }
    mParticleBuffSize = PARTICLE_BYTES * mParticleNum;
    mFlags &= u8(~FLAG_INIT_PENDING);
}

// ---- Binding ----

void uSimpleEffect::clearEntry() {
    clearGeneratorsSetUp();
    mRandomStart = 0;
    mEntryType = ENTRY_NONE;
    mPrimitiveKind = 17;
    mpEntryState = nullptr;
    mCommon = mType = mJoint = {};
}

bool uSimpleEffect::bindEntry() {
    resetTime();
    const rEffectList* list = getList();
    clearEntry();
    const u32 type = list != nullptr && mListNo < list->getListNum() ? list->getTypeCode(mListNo) : ENTRY_NONE;
    const cEffectBlock typeBlock = list != nullptr ? list->getTypeBlock(mListNo) : cEffectBlock();
    // An accepted type without a type block is refused rather than read.
    if ((type != 0 && type != 2 && type != 20) || !typeBlock) {
        mMode |= MODE_NO_RESOURCE;
        return false;
    }
    mEntryType = u8(type);
    mpEntryState = list->getEntryState(mListNo);
    mCommon = list->getCommonBlock(mListNo);
    mType = typeBlock;
    mJoint = list->getJointBlock(list->getJointIndex(mListNo));
    setupDrawState();
    markGeneratorsSetUp();
    return true;
}

void uSimpleEffect::setupDrawState() {
    sEffect* effects = sEffect::getInstance();
    const bool event = (mMode & MODE_EVENT) != 0;
    const auto next = [&]() { return effects != nullptr ? effects->nextRandom(event) : 0u; };
    const u32 count = std::min<u32>(mCommon.u8At(kSimpleStartCount), kSimpleStartValueMax);
    const u32 index = count >= 2 ? next() % count : 0;
    s32 start = mCommon.s32At(kSimpleStartValues + 4 * index);
    if (start < 0) start = s32(next() & 0xFFFu);
    mRandomStart = u16(start);
    mRandomCounter = u32(start);
    const u32 word4 = mType.u32At(kSimpleTypeWord4) >> 16 & 1u;
    if (mEntryType == 0) mDrawRoutine = u8(word4);
    else if (mEntryType == 2) mDrawRoutine = (mType.u32At(kSimpleTypePolygonWord) & 0xF00000u) != 0 ? 3 : 2;
    else mDrawRoutine = u8(4 + word4);
    const u16 fadeAt = mType.u16At(kSimpleTypeFadeParams);
    const cEffectBlock fade = fadeAt != 0 ? mType.view(fadeAt) : cEffectBlock();
    if ((mType.u32At(0) & kSimpleTypeFadeBit) != 0 && fade.holds(0, 32) && (fade.u32At(0) & kSimpleFadeOn) != 0) {
        mDrawRoutine = u8(mDrawRoutine + DRAW_FADE);
    }
    switch (mType.u8At(1)) {
        case 1: mPrimitiveKind = 21; break;
        case 2: mPrimitiveKind = 19; break;
        case 3: mPrimitiveKind = 15; break;
        default: mPrimitiveKind = 17; break;
    }
    mDrawFlags = 0;
    mLightValue = 0;
    if ((mMode & MODE_TEXTURE_OMIT) == 0) {
        mLightValue = mType.u32At(kSimpleTypeLight);
        if (mLightValue != 0) mDrawFlags |= 0x80u;
        const auto* state = static_cast<const rEffectList::EntryState*>(mpEntryState);
        if (state != nullptr && state->mpResource[rEffectList::SLOT_TEXTURE0 + 2] != nullptr) mDrawFlags |= 0x10000u;
    }
    mDrawFlags |= effectDrawFlags(mMode, mType.data(), mType.getAvailable());
    setDrawMode(getDrawMode() | mType.u8At(0));
}

void uSimpleEffect::setEffectList(cResource* list) {
    clearEntry();
    setResource(list);
    if (getList() != nullptr) bindEntry();
    if (mpParticles != nullptr) mFlags |= FLAG_INIT_PENDING;
}

void uSimpleEffect::setListNo(u32 n) {
    if (n == mListNo) return;
    const rEffectList* list = getList();
    const u32 last = list != nullptr && list->getListNum() != 0 ? list->getListNum() - 1 : 0;
    // Stepping past either end wraps.
    mListNo = u16(n <= last ? n : (mListNo == 0 ? last : 0));
    if (list != nullptr) bindEntry();
    if (mpParticles != nullptr) mFlags |= FLAG_INIT_PENDING;
}

KxVector3 uSimpleEffect::getBasePosition() const {
    KxVector3 base = mPos;
    if (!isOfsInvalid() && mJoint) {
        base.x += mJoint.f32At(kSimpleJointOffset);
        base.y += mJoint.f32At(kSimpleJointOffset + 4);
        base.z += mJoint.f32At(kSimpleJointOffset + 8);
    }
    base.w = 0.0f;
    return base;
}

// ---- Frame ----

void uSimpleEffect::move() {
    if (!isSetUp()) return;
    const sEffect* effects = sEffect::getInstance();
    if (mKillNo != 0 && effects != nullptr && mKillNo >= effects->mKillNoMin && mKillNo <= effects->mKillNoMax) {
        endEffect();
        return;
    }
    if ((mFlags & FLAG_INIT_PENDING) != 0) initPendingParticles();
    if (isSleep()) return;
    updateDeltaTimeRate();
    stepFrameClock();
    mStepFactor = mDeltaTimeRate;
    for (Particle* p = mpParticles; p != nullptr; p = p->mpNext) {
        if ((p->mState & 1u) != 0) updateParticle(*p);
    }
    advanceTimer();
}

void uSimpleEffect::updateParticle(Particle& p) {
    p.mFrameStep = simpleFrameStep(mType.f32At(kSimpleTypeFrameRate), mStepFactor, p.mFrameNum);
    if ((p.mPatternMode & PATTERN_ANIMATE) != 0) {
        const bool loop = (p.mPatternMode & PATTERN_LOOP) != 0;
        if ((p.mPatternMode & PATTERN_REVERSE) != 0) {
            p.mFramePosition -= p.mFrameStep;
            if (p.mFramePosition < 0.0f) p.mFramePosition = loop ? f32(p.mFrameNum) + p.mFramePosition : 0.0f;
        } else {
            p.mFramePosition += p.mFrameStep;
            if (p.mFramePosition >= f32(p.mFrameNum)) {
                p.mFramePosition = loop ? p.mFramePosition - f32(p.mFrameNum) : f32(p.mLastFrame) + 0.99999f;
            }
        }
    }
    p.mShownFrame = p.mFramePosition;
}

void uSimpleEffect::addPosition(const KxVector3& offset, const KxVector3& second) {
    uBaseEffect::addPosition(offset, second);
    for (Particle* p = mpParticles; p != nullptr; p = p->mpNext) {
        p->mPosition.x += offset.x;
        p->mPosition.y += offset.y;
        p->mPosition.z += offset.z;
    }
}

// ---- Properties ----

void uSimpleEffect::buildPropertyList(KxPropertyList& list) {
    using T = uSimpleEffect;
    constexpr u16 kBool = KX_PROP_TYPE_BOOL;
    constexpr u16 kU32 = KX_PROP_TYPE_U32;
    constexpr u16 kF32 = KX_PROP_TYPE_F32;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::accessor<&T::getSleepValue, &T::setSleepValue>(this, "SleepMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_SCHEDULER>, &T::setModeBit<MODE_SCHEDULER>>(
        this, "SchedulerMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_EVENT>, &T::setModeBit<MODE_EVENT>>(this, "EventMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_TIMER_CONTROL>, &T::setModeBit<MODE_TIMER_CONTROL>>(
        this, "TimerControlMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_TEXTURE_OMIT>, &T::setModeBit<MODE_TEXTURE_OMIT>>(
        this, "TextureOmitMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_VB_INVALID>, &T::setModeBit<MODE_VB_INVALID>>(
        this, "VBInvalidMode", kBool));
    list.add(KxProperty::accessor<&T::getModeBit<MODE_NO_FOG>, &T::setModeBit<MODE_NO_FOG>>(this, "NoFogMode", kBool));
    list.add(KxProperty::accessor<&T::getOfsInvalidValue, &T::setOfsInvalidValue>(this, "OfsInvalidMode", kBool));
    list.add(KxProperty::accessor<&T::getDeltaTimeCoefValue, &T::setDeltaTimeCoefValue>(this, "mDeltaTimeCoef", kF32));
    list.add(KxProperty::field(this, "mDeltaTimeRate", kF32, &mDeltaTimeRate));
    list.add(KxProperty::field(this, "mTimeInterpolationRate", kF32, timeInterpolationRateField()));
    list.add(KxProperty::field(this, "mBaseFps", kF32, &mBaseFps));
    list.add(KxProperty::accessor<&T::getTimerValue, &T::setTimerValue>(this, "mTimer", kU32));
    list.add(KxProperty::accessor<&T::getLoopFrameValue, &T::setLoopFrameValue>(this, "mLoopFrame", kU32));
    list.add(KxProperty::accessor<&T::getKillNoValue, &T::setKillNoValue>(this, "mKillNo", kU32));
    list.add(KxProperty::accessor<&T::getCullingGroupValue, &T::setCullingGroupValue>(this, "mCullingGroup", kU32));
    KxProperty effectList;
    list.add(KxProperty::initCustom<&T::getEffectListValue, &T::setEffectListValue>(effectList, this, "mpEffectList",
                                                                                    "resource", 0));
    list.add(KxProperty::accessor<&T::getListNoValue, &T::setListNoValue>(this, "mListNo", kU32));
    KxProperty vertices;
    list.add(KxProperty::initCustom<&T::getVerticesValue, &T::setVerticesValue>(vertices, this, "mpVertices",
                                                                                "resource", 0));
    // The counts follow the particles; a file's stale counts must not overwrite them.
    list.add(KxProperty::accessor<&T::getParticleNumValue, &T::ignoreCount>(this, "mParticleNum", kU32,
                                                                            KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getParticleCreateNumValue, &T::ignoreCount>(this, "mParticleCreateNum", kU32,
                                                                                  KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getParticleBuffSizeValue, &T::ignoreCount>(this, "mParticleBuffSize", kU32,
                                                                                 KX_PROP_READONLY));
}
