#include "game/screen/sAppEffect.h"

#include <algorithm>
#include <cstring>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/cAppEffectStripModel.h"
#include "game/screen/uSynchroAdhesion.h"
#include "game/screen/uSynchroModel.h"
#include "game/unit/sAppUnit.h"
#include "fx/effect/EffectAdhesionServices.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindMath.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "sound/system/SoundVoice.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(sAppEffect, sEffect, 0);

namespace {

// The world matrix of the joint that mirrors joint number `jointNo` of a
// model, or null when the unit is no model or the joint has no mirror.
const KxMatrix44* symmetricModelJoint(uCoord* parent, s32 jointNo) {
    if (parent == nullptr || jointNo < 0 || !parent->isKindOf(&uModel::DTI)) return nullptr;
    const uModel* model = static_cast<const uModel*>(parent);
    const uModel::Joint* joint = model->findJoint(u32(jointNo) & 0xFF);
    if (joint == nullptr || joint->mSymmetry == uModel::NO_JOINT) return nullptr;
    const uModel::Joint* mirror = model->getJoint(joint->mSymmetry);
    return mirror != nullptr ? &mirror->mWorldMatrix : nullptr;
}

// ---- The collision and sound services of the effects ----

sCollision::Param appEffectCollisionParam(const sEffect::CollisionParam& filter) {
    const u32* a = filter.mArgs;
    return sCollision::Param(filter.mFilter1, filter.mFilter2, a[0], a[1], a[2], nullptr, a[4] != 0, a[5], a[6],
                             a[7] != 0);
}

void appEffectCopyHit(const sCollision::TriangleInfo& found, cEffectHitRecord& hit) {
    hit.mpObject = nullptr;
    hit.mHitPos = found.mHitPos;
    hit.mNormal = found.mNormal;
    hit.mNormal2 = found.mNormal;
}

u32 appEffectHitSegment(const KxVector3& start, const KxVector3& end, cEffectHitRecord& hit,
                        const sEffect::CollisionParam& filter) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return 0;
    sCollision::TriangleInfo found;
    const u32 result = collision->querySegment({start, end}, true, &found, appEffectCollisionParam(filter));
    if (result != 0) appEffectCopyHit(found, hit);
    return result;
}

u32 appEffectSweepSphere(KxVector3& end, const KxVector3& start, f32 radius, cEffectHitRecord& hit,
                         const sEffect::CollisionParam& filter) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return 0;
    sCollision::TriangleInfo found;
    const u32 result = collision->sweepSphere(end, start, radius, found, appEffectCollisionParam(filter));
    if (result != 0) appEffectCopyHit(found, hit);
    return result;
}

u32 appEffectSeLoopKind(cResource* request, s32 number) { return sSound::getSeLoopKind(request, number); }

bool appEffectVoiceLooping(const void* voice) {
    return sSound::isVoiceLooping(*static_cast<const sSound::VoiceHandle*>(voice));
}

void appEffectSeEnd(const sSound::VoiceHandle& voice, u64 generator) {
    uEffect::seEndCallback(&voice, reinterpret_cast<cParticleManager*>(generator));
}

sSound::VoiceCallback appEffectSeCallback(cParticleManager* generator) {
    return generator != nullptr ? &appEffectSeEnd : nullptr;
}

void appEffectSeAt(cResource* request, s32 number, u64 owner, const KxVector3& position,
                   cParticleManager* generator) {
    if (sSound* sound = sSound::getInstance()) {
        sound->requestSeAt(request, number, owner, position, appEffectSeCallback(generator),
                           reinterpret_cast<uintptr_t>(generator));
    }
}

void appEffectSeOnUnit(cResource* request, s32 number, u64 owner, cUnit* unit, s32 joint,
                       cParticleManager* generator) {
    if (sSound* sound = sSound::getInstance()) {
        sound->requestSeOnUnit(request, number, owner, unit, joint, appEffectSeCallback(generator),
                               reinterpret_cast<uintptr_t>(generator));
    }
}

void appEffectReleaseSe(cResource* request, s32 number, u64 owner) {
    if (sSound* sound = sSound::getInstance()) sound->releaseSe(request, number, owner, false);
}

void appEffectStopSe(cResource* request, s32 number, u64 owner) {
    if (sSound* sound = sSound::getInstance()) sound->stopSe(request, number, owner, false);
}

cEffectWorldServices appEffectWorldServices() {
    cEffectWorldServices services;
    services.hitSegment = &appEffectHitSegment;
    services.sweepSphere = &appEffectSweepSphere;
    services.getSeLoopKind = &appEffectSeLoopKind;
    services.isVoiceLooping = &appEffectVoiceLooping;
    services.requestSeAt = &appEffectSeAt;
    services.requestSeOnUnit = &appEffectSeOnUnit;
    services.releaseSe = &appEffectReleaseSe;
    services.stopSe = &appEffectStopSe;
    services.stripModelOf = &appEffectStripModelOf;
    return services;
}

void appEffectBeginModel(cPrim& prim, cDraw& draw, cResource* resource, const cModelBatchSetup& setup) {
    rModel* model = const_cast<rModel*>(kxCast<rModel>(resource));
    KxSphere sphere;
    sphere.pos = {setup.mLightAt.x, setup.mLightAt.y, setup.mLightAt.z};
    sphere.r = setup.mLightAt.w;
    const cPrim::LightOverride range{setup.mRangeMode, {setup.mRange[0], setup.mRange[1]}};
    prim.setupModel(draw, model, sphere, setup.mLightGroup, setup.mDepthBias, setup.mRangeMode != 0 ? &range : nullptr);
}

// Every texture layer's offsets reach the part draw (whose colour block
// takes the first three).
cPrim::ModelDraw appEffectPartArgs(const cModelPartDraw& part, cPrim::LightList& layers) {
    layers = {};
    const u32 pairs = part.mpUvs != nullptr ? std::min(part.mpUvs->mCount, cPrim::LightList::PAIR_NUM) : 0;
    for (u32 i = 0; i < pairs; ++i) std::memcpy(&layers.mValues[2 * i], part.mpUvs->mUv[i], 8);
    layers.mPairs = pairs;
    return cPrim::ModelDraw{part.mPart,     part.mpWorld, part.mColor,  part.mFactor,
                            part.mStateWord, 0.0f,        part.mShading, pairs != 0 ? &layers : nullptr};
}

void appEffectDrawModelPart(cPrim& prim, cDraw& draw, const cModelPartDraw& part) {
    cPrim::LightList layers;
    prim.drawModelPrimitive(draw, appEffectPartArgs(part, layers));
}

void appEffectBeginModelCamera(cPrim& prim, cDraw& draw, cResource* resource, const cModelCameraSetup& setup) {
    cPrim::ModelCamera camera{};
    camera.mEye[0] = setup.mEye[0], camera.mEye[1] = setup.mEye[1], camera.mEye[2] = setup.mEye[2];
    camera.mUp[1] = 1.0f;
    camera.mNear = setup.mNear, camera.mFar = setup.mFar, camera.mFovY = setup.mFovY;
    prim.beginModelCamera(draw, const_cast<rModel*>(kxCast<rModel>(resource)), KxSphere{}, 0, camera, 0);
}

void appEffectDrawModelPartWithCamera(cPrim& prim, cDraw& draw, const cModelScreenRect& rect, const cModelPartDraw& part) {
    cPrim::LightList layers;
    prim.drawModelPrimitiveWithCamera(draw, cDraw::Rect{rect.mLeft, rect.mTop, rect.mRight, rect.mBottom},
                                      appEffectPartArgs(part, layers));
}

cUnit* appEffectCreateModelUnit(uEffect* owner, cResource* resource, u32 lightGroup, bool mirrored) {
    uSynchroModel* unit = uSynchroModel::create(owner, const_cast<rModel*>(kxCast<rModel>(resource)));
    if (unit == nullptr) return nullptr;
    unit->mLightGroup = lightGroup;
    const sPrimitive* primitives = sPrimitive::getInstance();
    unit->setMaxLightNum(primitives != nullptr ? primitives->mPrimModelLtNum : 8);
    unit->mMirrored = mirrored ? 1 : 0;
    return unit;
}

void appEffectUpdateModelUnit(cUnit* unit, const cModelUnitState& state) {
    if (unit != nullptr && unit->isKindOf(&uSynchroModel::DTI)) static_cast<uSynchroModel*>(unit)->applyParticleState(state);
}

}  // namespace

cEffectModelServices appEffectModelServices() {
    cEffectModelServices s;
    s.primitiveCount = [](const cResource* r) {
        const rModel* m = kxCast<rModel>(r);
        return m != nullptr ? m->mPrimitiveNum : 0u;
    };
    s.findPrimitiveByParts = [](const cResource* r, u32 partsNo) {
        const rModel* m = kxCast<rModel>(r);
        return m != nullptr ? m->findPrimitiveByParts(partsNo) : 0u;
    };
    s.findFrameIndex = [](const cResource* r, u32 frame) {
        const rModel* m = kxCast<rModel>(r);
        return m != nullptr ? m->findFrameIndex(frame) : 0u;
    };
    s.materialCount = [](const cResource* r) {
        const rModel* m = kxCast<rModel>(r);
        return m != nullptr ? m->mMaterialNum : 0u;
    };
    s.material = [](cResource* r, u32 slot) -> KxObject* {
        const rModel* m = kxCast<rModel>(r);
        return m != nullptr && slot < m->mMaterialNum ? const_cast<rModel*>(m)->getMaterial(slot) : nullptr;
    };
    s.beginModel = &appEffectBeginModel;
    s.setModelRange = [](cPrim& prim, cDraw& draw, u32 mode, f32 low, f32 high) {
        prim.setModelLightOverride(draw, cPrim::LightOverride{mode, {low, high}});
    };
    s.drawModelPart = &appEffectDrawModelPart;
    s.beginModelCamera = &appEffectBeginModelCamera;
    s.drawModelPartWithCamera = &appEffectDrawModelPartWithCamera;
    s.endModelCamera = [](cPrim& prim, cDraw& draw) { prim.endModelCamera(draw); };
    s.createUnit = &appEffectCreateModelUnit;
    s.updateUnit = &appEffectUpdateModelUnit;
    return s;
}

// The effects sit below the models, the collision and the sound: they reach
// a model parent's mirrored joints, the strips on a model parent, the
// collision queries, the sound requests and the decal units of the adhesion
// particles through the hooks set here.
sAppEffect::sAppEffect() {
    mDefaultScreenSize[0] = DEFAULT_SCREEN_WIDTH;
    mDefaultScreenSize[1] = DEFAULT_SCREEN_HEIGHT;
    uEffect::sSymmetricJointHook = &symmetricModelJoint;
    uEffect::sWorldServices = appEffectWorldServices();
    uEffect::sAdhesionServices = appEffectAdhesionServices();
    uEffect::sModelServices = appEffectModelServices();
}

sAppEffect::~sAppEffect() {
    if (uEffect::sSymmetricJointHook == &symmetricModelJoint) uEffect::sSymmetricJointHook = nullptr;
    if (uEffect::sWorldServices.hitSegment == &appEffectHitSegment) uEffect::sWorldServices = cEffectWorldServices{};
    uEffect::sAdhesionServices = cEffectAdhesionServices{};
    uEffect::sModelServices = cEffectModelServices{};
}

void sAppEffect::buildPropertyList(KxPropertyList& list) {
    using T = sAppEffect;
    sEffect::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&T::getQuakeValue, nullptr, &T::getSlotCount, &T::resizeNothing>(
        this, "mpQuakeEffect", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::arrayAccessor<&T::getFlashValue, nullptr, &T::getSlotCount, &T::resizeNothing>(
        this, "mpFlashEffect", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
}

uQuakeEffect* sAppEffect::getQuakeEffect(u32 slot) const {
    return slot < QUAKE_SLOT_NUM ? static_cast<uQuakeEffect*>(mpQuakeEffect[slot].get()) : nullptr;
}

uFlashEffect* sAppEffect::getFlashEffect(u32 slot) const {
    return slot < QUAKE_SLOT_NUM ? static_cast<uFlashEffect*>(mpFlashEffect[slot].get()) : nullptr;
}

namespace {

// Files the unit on the effect line; deletes it when it cannot be filed.
template <class Unit>
Unit* fileEffect(Unit* unit) {
    sAppUnit* units = sAppUnit::getInstance();
    const u64 mask = sAppUnit::GROUP_KEEP;
    if (unit != nullptr && (units == nullptr || !units->addUnit(sAppUnit::LINE_EFFECT, unit, &mask))) {
        kxDelete(unit);
        return nullptr;
    }
    return unit;
}

}  // namespace

void sAppEffect::createScreenEffects() {
    for (u32 slot = 0; slot < QUAKE_SLOT_NUM; ++slot) mpQuakeEffect[slot].set(fileEffect(uQuakeEffect::create(s32(slot))));
    for (u32 slot = 0; slot < QUAKE_SLOT_NUM; ++slot) mpFlashEffect[slot].set(fileEffect(uFlashEffect::create(s32(slot))));
}

void sAppEffect::resetQuakeOffsets() {
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->mPause && main->isPausedThisFrame()) return;
    for (KxVector3& offset : mQuakeOffset) offset = {};
}

void sAppEffect::prepareFrame() {
    kxTraceCall("sAppEffect", "prepareFrame");
    resetQuakeOffsets();
}
