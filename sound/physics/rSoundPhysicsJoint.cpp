#include "sound/physics/rSoundPhysicsJoint.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rSoundPhysicsJoint, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsJoint::cSoundJointRequestData, "rSoundPhysicsJoint::cSoundJointRequestData",
                      KxObject, 0);

namespace {

using J = rSoundPhysicsJoint;

cSoundPhysicsKey jointKeyOf(const KxObject* o) {
    if (o == nullptr || !o->isKindOf(&J::cSoundJointRequestData::DTI)) return {};
    const auto& e = *static_cast<const J::cSoundJointRequestData*>(o);
    return {e.mJointNo < 0x80000000u ? static_cast<s32>(e.mJointNo) : -1, e.mSpeed, true};
}

} // namespace

void J::cSoundJointRequestData::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "JointNo", KX_PROP_TYPE_U32, &mJointNo));
    list.add(KxProperty::field(this, "Speed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "SoundJointNo", KX_PROP_TYPE_S32, &mSoundJointNo));
    kxAddSoundPhysicsRequest(this, list);
}

J::rSoundPhysicsJoint() { resetContents(); }

J::~rSoundPhysicsJoint() { unload(); }

void J::resetContents() {
    kxSoundPhysicsClear(mEntries);
    for (s32& entry : mStart) entry = -1;
    for (u32 i = 0; i < JOINTS; ++i) mJointNoConvTbl[i] = i;
}

void J::unload() { resetContents(); }

void J::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSoundJointDataArray", KX_PROP_TYPE_CLASS, &mEntries));
    list.add(KxProperty::fieldArray(this, "mJointNoConvTbl", KX_PROP_TYPE_U32, mJointNoConvTbl, JOINTS));
}

bool J::load(KxStream& stream) {
    resetContents();
    if (!kxSoundPhysicsLoad(*this, stream)) return false;
    kxSoundPhysicsSort(mEntries, &jointKeyOf, true);
    kxSoundPhysicsFirstIndexes(mEntries, &jointKeyOf, mStart, JOINTS);
    return true;
}

bool J::save(KxStream& stream) { return kxSoundPhysicsSave(*this, stream); }

const J::cSoundJointRequestData* J::choose(u32 joint, f32 speed) const {
    return kxSoundPhysicsEntry<cSoundJointRequestData>(mEntries,
                                                       kxSoundPhysicsChoose(mEntries, &jointKeyOf, firstIndexOf(joint), speed));
}
