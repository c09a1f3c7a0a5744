#include "fx/effect2d/uEffect2D.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"

KX_DEFINE_CLASS(uEffect2D, uCoord, 0);

namespace {

// The frame rate of an effect that has no resource bound.
constexpr f32 kDefaultFps = 60.0f;
// The unit's render targets: colour format and kind, the second target's
// creation word with a composite mode, and the shared depth surfaces.
constexpr u32 kColorFormat = 7, kColorKind = 2, kCompositeWord = 0xB0F000;
constexpr u32 kDepthFormat = 15, kDepthKind = 5;
constexpr const char* kDepthGroup = "E2DDephtScratch";

// The emitters and each pool start on a cache line.
constexpr u64 kEmitterBytes = (sizeof(cEffect2DEmitter) + cEffect2DEmitter::POOL_ALIGN - 1) & ~(cEffect2DEmitter::POOL_ALIGN - 1);

u32 defaultSizeAdjust() {
    const sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? effects->mDefaultSizeAdjustType & 0xF : 3;
}

u32 jobThreadNo() {
    const sMain* main = sMain::getInstance();
    const s32 n = main != nullptr ? main->getJobThreadNo() : 0;
    return n > 0 ? u32(n) : 0;
}

}  // namespace

uEffect2D::uEffect2D() : mBaseFps(kDefaultFps), mStateWord(1u << PASS_SHIFT | defaultSizeAdjust() << SIZE_ADJUST_SHIFT) {}

uEffect2D::~uEffect2D() {
    freeEmitters();
    releaseTargets();
    if (sResource* manager = sResource::getInstance()) manager->hold(mpEffect, nullptr);
}

uEffect2D* uEffect2D::createPlaying(const char* path, u32 drawView) {
    sResource* manager = sResource::getInstance();
    cResource* effect = manager != nullptr && path != nullptr ? manager->getResource(&rEffect2D::DTI, path, sResource::OPTION_SYNC) : nullptr;
    if (effect == nullptr) return nullptr;
    KxObject* object = effect->isKindOf(&rEffect2D::DTI) ? DTI.newInstance() : nullptr;
    uEffect2D* unit = object != nullptr ? static_cast<uEffect2D*>(object) : nullptr;
    if (unit != nullptr) {
        unit->setDrawView(drawView);
        unit->setEffect2D(static_cast<rEffect2D*>(effect));
    }
    manager->release(effect);
    return unit;
}

KxVector2 uEffect2D::getDesignSize() const {
    const rEffect2D* effect = getEffect2D();
    const u16 w = effect != nullptr ? effect->getSetting<u16>(nE2D::SET_SCREEN_W) : 0;
    const u16 h = effect != nullptr ? effect->getSetting<u16>(nE2D::SET_SCREEN_H) : 0;
    if (w != 0 && h != 0) return {f32(w), f32(h)};
    const sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? KxVector2{f32(effects->mDefaultScreenSize[0]), f32(effects->mDefaultScreenSize[1])}
                              : KxVector2{1280.0f, 720.0f};
}

const char* uEffect2D::getPath() const { return mpEffect != nullptr ? mpEffect->getPath() : ""; }

void uEffect2D::setGroupBit(bool on, u32 bit) {
    if (bit < 32) mGroupFlag = on ? mGroupFlag | 1u << bit : mGroupFlag & ~(1u << bit);
}

void uEffect2D::setMaterialBit(bool on, u32 bit) {
    if (bit < 32) mMaterialFlag = on ? mMaterialFlag | 1u << bit : mMaterialFlag & ~(1u << bit);
}

void uEffect2D::buildPropertyList(KxPropertyList& list) {
    using T = uEffect2D;
    constexpr u16 kBool = KX_PROP_TYPE_BOOL;
    constexpr u16 kU32 = KX_PROP_TYPE_U32;
    constexpr u16 kF32 = KX_PROP_TYPE_F32;
    // The unit's own properties, then the placement the effect uses.
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::accessor<&T::getParentValue, &T::setParentValue>(this, "mpParent", KX_PROP_TYPE_CLASSREF,
                                                                          KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mScreenPos", KX_PROP_TYPE_FLOAT2, &mScreenPos));
    list.add(KxProperty::accessor<&T::getSleepValue, &T::setSleepValue>(this, "SleepMode", kBool));
    list.add(KxProperty::accessor<&T::getFlagValue<SCHEDULER>, &T::setFlagValue<SCHEDULER>>(this, "SchedulerMode", kBool));
    list.add(KxProperty::accessor<&T::getFlagValue<EVENT>, &T::setFlagValue<EVENT>>(this, "EventMode", kBool));
    list.add(KxProperty::accessor<&T::getFlagValue<TIMER_CONTROL>, &T::setFlagValue<TIMER_CONTROL>>(
        this, "TimerControlMode", kBool));
    list.add(KxProperty::accessor<&T::getFlagValue<WORLD_POS>, &T::setFlagValue<WORLD_POS>>(this, "WorldPosMode", kBool));
    list.add(KxProperty::accessor<&T::getRestartValue, &T::setRestartValue>(this, "RestartFlag", kBool));
    list.add(KxProperty::field(this, "mDeltaTimeCoef", kF32, &mDeltaTimeCoef));
    list.add(KxProperty::field(this, "mBaseFps", kF32, &mBaseFps));
    list.add(KxProperty::field(this, "mTimeInterpolationRate", kF32, &mTimeInterpolationRate));
    list.add(KxProperty::accessor<&T::getStateValue<20, 0xF>, &T::setStateValue<20, 0xF>>(this, "mEndType", kU32));
    list.add(KxProperty::accessor<&T::getTimerValue, &T::setTimerValue>(this, "mTimer", kU32));
    list.add(KxProperty::accessor<&T::getLoopFrameValue, &T::setLoopFrameValue>(this, "mLoopFrame", kU32));
    list.add(KxProperty::accessor<&T::getLifeFrameValue, &T::setLifeFrameValue>(this, "mLifeFrame", kU32));
    list.add(KxProperty::accessor<&T::getWaitFrameValue, &T::setWaitFrameValue>(this, "mWaitFrame", kU32));
    list.add(KxProperty::accessor<&T::getStateValue<0, 0xFFFF>, &T::setStateValue<0, 0xFFFF>>(this, "mKillNo", kU32));
    list.add(KxProperty::accessor<&T::getStateValue<SIZE_ADJUST_SHIFT, 0xF>, &T::setStateValue<SIZE_ADJUST_SHIFT, 0xF>>(
        this, "mSizeAdjustType", kU32));
    list.add(KxProperty::field(this, "mEffectScale", kF32, &mEffectScale));
    list.add(KxProperty::field(this, "mDrawPriority", kU32, &mDrawPriority));
    list.add(KxProperty::field(this, "mAlphaRate", kF32, &mAlphaRate));
    list.add(KxProperty::arrayAccessor<&T::getGroupBit, &T::setGroupBit, &T::getMaskBitCount>(this, "Group", kBool,
                                                                                              KX_PROP_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::getMaterialBit, &T::setMaterialBit, &T::getMaskBitCount>(
        this, "Material", kBool, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mGroupFlag", kU32, &mGroupFlag));
    list.add(KxProperty::field(this, "mMaterialFlag", kU32, &mMaterialFlag));
    KxProperty effect;
    list.add(KxProperty::initCustom<&T::getEffect2DValue, &T::setEffect2DValue>(effect, this, "mpEffect2D", "resource", 0));
    list.add(KxProperty::event<&T::finish>(this, "Finish"));
    list.add(KxProperty::event<&T::restart>(this, "Restart"));
    list.add(KxProperty::event<&T::clear>(this, "Clear"));
    list.add(KxProperty::event<&T::keepHoldOff>(this, "KeepHoldOff"));
    list.add(KxProperty::accessor<&T::getGeneratorNumValue, &T::ignoreValue>(this, "mGeneratorNum", kU32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getGeneratorMoveNumValue, &T::ignoreValue>(this, "mGeneratorMoveNum", kU32,
                                                                                 KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getGeneratorBuffSizeValue, &T::ignoreValue>(this, "mGeneratorBuffSize", kU32,
                                                                                  KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mRTBaseMapColor", KX_PROP_TYPE_COLOR, &mRTBaseMapColor));
    list.add(KxProperty::field(this, "mRTNormalMapColor", KX_PROP_TYPE_COLOR, &mRTNormalMapColor));
    list.add(KxProperty::field(this, "mRTMaskMapAlpha", kU32, &mRTMaskMapAlpha));
}

const char* uEffect2D::getName() {
    const char* path = mpEffect != nullptr ? mpEffect->getPath() : "";
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path[0] != '\0' ? path : getDTI()->getName();
}

void uEffect2D::releaseTargets() {
    for (u32 i = 0; i < 4; ++i) {
        if (mpColorTarget[i] != nullptr) mpColorTarget[i]->release();
        if (mpDepthTarget[i] != nullptr) mpDepthTarget[i]->release();
        mpColorTarget[i] = mpDepthTarget[i] = nullptr;
    }
}

bool uEffect2D::createTargets() {
    releaseTargets();
    const rEffect2D& effect = *getEffect2D();
    bool models = false;
    for (u32 n = 0; n < effect.getListNum(); ++n)
        models = models || (effect.getRecord(n, nE2D::WORD_PARTICLE) && effect.getRecordType(n, nE2D::WORD_PARTICLE) == 4);
    const bool composite = effect.getSetting<u8>(nE2D::SET_COMPOSITE) != 0;
    const char* group = getDTI()->getName();
    for (u32 i = 0; i < 4; ++i) {
        // Slot 3 is the drawing surface of the second target.
        const rRenderTargetTexture* target = effect.getRenderTarget(i < 3 ? i : 1);
        if (target == nullptr) continue;
        if (target->getTexture() == nullptr) return false;
        char name[cResource::PATH_SIZE + 8];
        std::snprintf(name, sizeof name, "%s%u", getName(), i);
        const u32 w = target->getWidth(), h = target->getHeight();
        mpColorTarget[i] = rTexture::keepIfCreated(nDraw::Texture::constructShared(
            group, name, w, h, 1, 1, kColorFormat, kColorKind, i == 1 && composite ? kCompositeWord : 0));
        if (mpColorTarget[i] == nullptr) return false;
        if (!models || i == 3) continue;
        // Every unit drawing models into targets of one size shares one depth surface.
        std::snprintf(name, sizeof name, "%ux%u", w, h);
        mpDepthTarget[i] = nDraw::Texture::constructShared(kDepthGroup, name, w, h, 1, 1, kDepthFormat, kDepthKind, 0);
        // A depth surface keeps its device object as the depth-stencil.
        if (mpDepthTarget[i] == nullptr || mpDepthTarget[i]->getDepthStencil() == nullptr) return false;
    }
    return true;
}

rEffect2D* uEffect2D::getEffect2D() const {
    return kxCast<rEffect2D>(mpEffect);
}

void uEffect2D::setEffect(cResource* effect) {
    if (effect != nullptr && effect->isKindOf(&rEffect2D::DTI)) {
        setEffect2D(static_cast<rEffect2D*>(effect));
        return;
    }
    freeEmitters();
    mStateWord &= ~(PLAYING | RENDER_TARGET_MODE);
    if (sResource* manager = sResource::getInstance()) manager->hold(mpEffect, effect);
}

void uEffect2D::setEffect2D(rEffect2D* effect) {
    freeEmitters();
    releaseTargets();
    mStateWord &= ~(PLAYING | RENDER_TARGET_MODE);
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(mpEffect, effect);
    } else {
        mpEffect = effect;
    }
    if (effect == nullptr) {
        mFlags |= NO_ENTRY;
        mBaseFps = kDefaultFps;
        return;
    }
    mBaseFps = effect->getBaseFps();
    mDrawPriority = effect->getSetting<u32>(nE2D::SET_PRIORITY);
    const u32 flags = effect->getSetting<u32>(nE2D::SET_FLAGS);
    if ((flags & 0x20000) != 0) setDrawView(effect->getSetting<u16>(nE2D::SET_VIEW_MASK) & 0x3FF);
    if ((mFlags & SCHEDULER) == 0) setupEmitters();
}

bool uEffect2D::failSetup(u16 bit) {
    mFlags |= bit;
    return false;
}

bool uEffect2D::isPlayable(u32 entry) const {
    const cEffectBlock emitter = getEffect2D()->getRecord(entry, nE2D::WORD_EMITTER);
    return emitter && (emitter.u32At(nE2D::EM_GROUP) & mGroupFlag) != 0 &&
           (emitter.u32At(nE2D::EM_MATERIAL) & mMaterialFlag) != 0;
}

void uEffect2D::applySetting() {
    const rEffect2D* effect = getEffect2D();
    if (effect->getRenderTargetNum() != 0) {
        // Drawing into the effect's targets; creating them is the drawing's.
        mStateWord = (mStateWord & ~(0xFu << PASS_SHIFT)) | RENDER_TARGET_MODE | 3u << PASS_SHIFT;
        setDrawMode(1);
        mDrawPass = 0;
    } else {
        mStateWord = (mStateWord & ~(0xFu << PASS_SHIFT)) | 1u << PASS_SHIFT;
        setDrawMode(effect->getSetting<u8>(nE2D::SET_FLAGS));
        static constexpr u8 passes[4] = {17, 23, 19, 15};
        const u8 choice = effect->getSetting<u8>(nE2D::SET_FLAGS + 1);
        mDrawPass = choice < 4 ? passes[choice] : 17;
    }
    mRTBaseMapColor = effect->getSetting<u32>(nE2D::SET_BASE_COLOR);
    mRTNormalMapColor = effect->getSetting<u32>(nE2D::SET_NORMAL_COLOR);
    mRTMaskMapAlpha = effect->getSetting<u8>(nE2D::SET_MASK_ALPHA);
}

bool uEffect2D::setupEmitters() {
    freeEmitters();
    mFlags = u16((mFlags & ~(SLEEP | RESTART | END_REQUESTED | FAILURES)) | FIRST_UPDATE);
    mTimeInterpolationRate = 1.0f;
    mStepFraction = 256;
    mTimer = 0;
    mRemainingLife = mLifeFrame;
    const rEffect2D* effect = getEffect2D();
    if (effect == nullptr || effect->getData() == nullptr) return failSetup(NO_ENTRY);
    u32 playable = 0;
    for (u32 n = 0; n < effect->getListNum(); ++n) playable += isPlayable(n) ? 1 : 0;
    if (playable == 0) return failSetup(NO_ENTRY);
    sEffect* effects = sEffect::getInstance();
    u32* sizes = effects != nullptr ? reinterpret_cast<u32*>(effects->getTempBuffer(jobThreadNo(), playable * 8)) : nullptr;
    if (sizes == nullptr) return failSetup(NO_ENTRY);
    // Sum in 64 bits: capacities come from the file.
    u64 total = kEmitterBytes * playable;
    for (u32 n = 0, i = 0; n < effect->getListNum(); ++n) {
        if (!isPlayable(n)) continue;
        const cEffectBlock emitter = effect->getRecord(n, nE2D::WORD_EMITTER);
        const u32 kind = effect->getRecordType(n, nE2D::WORD_PARTICLE);
        if (kind >= nE2D::KIND_COUNT) return failSetup(NO_ENTRY);
        const u32 capacity = emitter.u32At(nE2D::EM_CAPACITY);
        if (capacity > CAPACITY_LIMIT) return failSetup(ALLOC_FAILED);
        u8 types[4];
        const u32 size = cEffect2DEmitter::entryLayout(*effect, n, types).mSize;
        sizes[2 * i] = capacity, sizes[2 * i + 1] = size;
        total += cEffect2DEmitter::poolBytes(capacity, size);
        ++i;
    }
    if (total > STORAGE_LIMIT) return failSetup(ALLOC_FAILED);
    mpEmitterStorage = static_cast<u8*>(kxAllocatorOf(&DTI)->alloc(total, cEffect2DEmitter::POOL_ALIGN));
    if (mpEmitterStorage == nullptr) return failSetup(ALLOC_FAILED);
    std::memset(mpEmitterStorage, 0, total);
    mGeneratorBuffSize = u32(total);
    mGeneratorNum = mGeneratorMoveNum = u16(playable);
    mTempBuffSize = 0;
    u8* pool = mpEmitterStorage + kEmitterBytes * playable;
    for (u32 i = 0; i < playable; ++i) {
        auto* emitter = new (mpEmitterStorage + kEmitterBytes * i) cEffect2DEmitter();
        emitter->initPool(this, sizes[2 * i], sizes[2 * i + 1], pool);
        pool += cEffect2DEmitter::poolBytes(sizes[2 * i], sizes[2 * i + 1]);
    }
    applySetting();
    if (isRenderTargetMode() && !createTargets()) {
        freeEmitters();
        return false;
    }
    if (!bindEmitters(playable)) {
        freeEmitters();
        return failSetup(BIND_FAILED);
    }
    mStateWord |= PLAYING;
    return true;
}

bool uEffect2D::bindEmitters(u32 playable) {
    const rEffect2D& effect = *getEffect2D();
    for (u32 n = 0, i = 0; n < effect.getListNum() && i < playable; ++n) {
        if (!isPlayable(n)) continue;
        if (!getEmitter(i)->bind(*this, effect, n, i)) return false;
        ++i;
    }
    return true;
}

void uEffect2D::freeEmitters() {
    if (mpEmitterStorage != nullptr) kxAllocatorOf(&DTI)->free(mpEmitterStorage);
    mpEmitterStorage = nullptr;
    mGeneratorNum = mGeneratorMoveNum = 0;
    mGeneratorBuffSize = 0;
}

cEffect2DEmitter* uEffect2D::getEmitter(u32 n) const {
    return n < mGeneratorNum ? reinterpret_cast<cEffect2DEmitter*>(mpEmitterStorage + kEmitterBytes * n) : nullptr;
}

void uEffect2D::customSpawn(cEffect2DEmitter& emitter, cEffect2DParticle& particle, u8* motionBlock,
                            const KxVector2& offset, const KxVector2& direction) {
    for (u32 k = 0; k < 2; ++k) {
        particle.mPos[k][0] = emitter.mScreenPos.x + offset.x;
        particle.mPos[k][1] = emitter.mScreenPos.y + offset.y;
    }
    const f32 values[4] = {direction.x, direction.y, offset.x, offset.y};
    std::memcpy(motionBlock, values, sizeof values);
}

bool uEffect2D::customMotion(cEffect2DEmitter& emitter, cEffect2DParticle& particle, u8* motionBlock) {
    f32 offset[2];
    std::memcpy(offset, motionBlock + 8, sizeof offset);
    const u32 c = particle.current();
    particle.mPos[c][0] = emitter.mScreenPos.x + offset[0];
    particle.mPos[c][1] = emitter.mScreenPos.y + offset[1];
    return true;
}

void uEffect2D::restart() {
    for (u32 i = 0; i < mGeneratorNum; ++i) getEmitter(i)->restart();
    mGeneratorMoveNum = mGeneratorNum;
    mTimeInterpolationRate = 1.0f;
    mStepFraction = 256;
    mFlags = u16((mFlags & ~(SLEEP | RESTART | END_REQUESTED | FAILURES)) | FIRST_UPDATE);
    mRemainingLife = mLifeFrame;
    mTimer = 0;
}

void uEffect2D::finish() {
    for (u32 i = 0; i < mGeneratorNum; ++i) {
        cEffect2DEmitter* emitter = getEmitter(i);
        emitter->mFlags |= cEffect2DEmitter::FINISHED;
        emitter->mLifeState = cEffect2DEmitter::LIFE_FINISHED;
        emitter->mStateFlags &= u8(~cEffect2DEmitter::KEEP_HOLD);
    }
}

void uEffect2D::keepHoldOff() {
    for (u32 i = 0; i < mGeneratorNum; ++i) getEmitter(i)->mStateFlags &= u8(~cEffect2DEmitter::KEEP_HOLD);
}

void uEffect2D::clear() {
    freeEmitters();
    mStateWord &= ~(PLAYING | RENDER_TARGET_MODE);
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(mpEffect, nullptr);
    } else {
        mpEffect = nullptr;
    }
    releaseTargets();
    mGroupFlag = 0xFFFFFFFF;
}
