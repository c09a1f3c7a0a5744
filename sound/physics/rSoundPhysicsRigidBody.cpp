#include "sound/physics/rSoundPhysicsRigidBody.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rSoundPhysicsRigidBody, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsRigidBody::cSoundFirstRequestData, "rSoundPhysicsRigidBody::cSoundFirstRequestData",
                      KxObject, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsRigidBody::cSoundFinishRequestData,
                      "rSoundPhysicsRigidBody::cSoundFinishRequestData", KxObject, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsRigidBody::cSoundSlideRequestData, "rSoundPhysicsRigidBody::cSoundSlideRequestData",
                      KxObject, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsRigidBody::cSoundRollRequestData, "rSoundPhysicsRigidBody::cSoundRollRequestData",
                      KxObject, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsRigidBody::cSoundPhysicsRequestData,
                      "rSoundPhysicsRigidBody::cSoundPhysicsRequestData", KxObject, 0);

namespace {

using R = rSoundPhysicsRigidBody;

constexpr const char* kArrayNames[R::KINDS] = {"mSoundFirstDataArray", "mSoundFinishDataArray", "mSoundSlideDataArray",
                                               "mSoundRollDataArray", "mSoundPhysicsDataArray"};

template <class T> cSoundPhysicsKey keyOf(const KxObject* o, f32 T::*value) {
    if (o == nullptr || !o->isKindOf(&T::DTI)) return {};
    const T& e = *static_cast<const T*>(o);
    return {e.mTargetMaterialNo, value != nullptr ? e.*value : 0.0f, true};
}

cSoundPhysicsKey firstKey(const KxObject* o) { return keyOf<R::cSoundFirstRequestData>(o, nullptr); }
cSoundPhysicsKey finishKey(const KxObject* o) { return keyOf<R::cSoundFinishRequestData>(o, nullptr); }
cSoundPhysicsKey slideKey(const KxObject* o) { return keyOf(o, &R::cSoundSlideRequestData::mSpeed); }
cSoundPhysicsKey rollKey(const KxObject* o) { return keyOf(o, &R::cSoundRollRequestData::mRevolution); }
cSoundPhysicsKey impactKey(const KxObject* o) { return keyOf(o, &R::cSoundPhysicsRequestData::mForce); }

constexpr SoundPhysicsKeyOf kKeys[R::KINDS] = {firstKey, finishKey, slideKey, rollKey, impactKey};

// The table entry of a material: 0-63 their own, -1 the "any" entry; others none.
s32 slotOf(s32 material) {
    if (material == -1) return R::ANY_MATERIAL;
    return material >= 0 && material < static_cast<s32>(R::MATERIALS) ? material : -1;
}

void addMaterial(KxObject* owner, s8* material, KxPropertyList& list) {
    list.add(KxProperty::field(owner, "TargetMaterialNo", KX_PROP_TYPE_S8, material));
}

} // namespace

void R::cSoundFirstRequestData::buildPropertyList(KxPropertyList& list) {
    addMaterial(this, &mTargetMaterialNo, list);
    kxAddSoundPhysicsRequest(this, list);
}

void R::cSoundFinishRequestData::buildPropertyList(KxPropertyList& list) {
    addMaterial(this, &mTargetMaterialNo, list);
    kxAddSoundPhysicsRequest(this, list);
}

void R::cSoundSlideRequestData::buildPropertyList(KxPropertyList& list) {
    addMaterial(this, &mTargetMaterialNo, list);
    list.add(KxProperty::field(this, "Speed", KX_PROP_TYPE_F32, &mSpeed));
    kxAddSoundPhysicsRequest(this, list);
}

void R::cSoundRollRequestData::buildPropertyList(KxPropertyList& list) {
    addMaterial(this, &mTargetMaterialNo, list);
    list.add(KxProperty::accessor<&R::cSoundRollRequestData::getRevolution, &R::cSoundRollRequestData::setRevolution>(
        this, "Revolution", KX_PROP_TYPE_F32));
    kxAddSoundPhysicsRequest(this, list);
}

void R::cSoundPhysicsRequestData::buildPropertyList(KxPropertyList& list) {
    addMaterial(this, &mTargetMaterialNo, list);
    list.add(KxProperty::field(this, "Force", KX_PROP_TYPE_F32, &mForce));
    kxAddSoundPhysicsRequest(this, list);
}

R::rSoundPhysicsRigidBody() { resetContents(); }

R::~rSoundPhysicsRigidBody() { unload(); }

void R::resetContents() {
    for (u32 k = 0; k < KINDS; ++k) {
        kxSoundPhysicsClear(mEntries[k]);
        mIsUsingMaterialNo[k] = mEnableRequestDuringContact[k] = true;
        for (s32& entry : mTable[k]) entry = -1;
    }
    for (u32 i = 0; i < MATERIALS; ++i) mMaterialNoConvTbl[i] = static_cast<s8>(i);
}

void R::unload() { resetContents(); }

void R::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    for (u32 k = 0; k < KINDS; ++k) list.add(KxProperty::field(this, kArrayNames[k], KX_PROP_TYPE_CLASS, &mEntries[k]));
    list.add(KxProperty::fieldArray(this, "mIsUsingMaterialNo", KX_PROP_TYPE_BOOL, mIsUsingMaterialNo, KINDS));
    list.add(KxProperty::fieldArray(this, "mEnableRequestDuringContact", KX_PROP_TYPE_BOOL, mEnableRequestDuringContact,
                                    KINDS));
    list.add(KxProperty::fieldArray(this, "mMaterialNoConvTbl", KX_PROP_TYPE_S8, mMaterialNoConvTbl, MATERIALS));
}

bool R::load(KxStream& stream) {
    resetContents();
    if (!kxSoundPhysicsLoad(*this, stream)) return false;
    buildTables();
    return true;
}

bool R::save(KxStream& stream) { return kxSoundPhysicsSave(*this, stream); }

void R::buildTables() {
    for (u32 k = 0; k < KINDS; ++k) {
        s32* table = mTable[k];
        for (u32 i = 0; i < TABLE_SIZE; ++i) table[i] = -1;
        const SoundPhysicsKeyOf key = kKeys[k];
        if (k == FIRST || k == FINISH) {
            if (!mIsUsingMaterialNo[k]) continue;
            for (u32 i = 0; i < mEntries[k].getLength(); ++i) { // a later entry replaces an earlier one
                const cSoundPhysicsKey e = key(mEntries[k].get(i));
                const s32 slot = e.mValid ? slotOf(e.mGroup) : -1;
                if (slot >= 0) table[slot] = static_cast<s32>(i);
            }
            continue;
        }
        kxSoundPhysicsSort(mEntries[k], key, mIsUsingMaterialNo[k]);
        if (!mIsUsingMaterialNo[k]) continue;
        for (u32 i = 0; i < mEntries[k].getLength(); ++i) {
            const cSoundPhysicsKey e = key(mEntries[k].get(i));
            const s32 slot = e.mValid ? slotOf(e.mGroup) : -1;
            if (slot >= 0 && table[slot] < 0) table[slot] = static_cast<s32>(i);
        }
    }
}
