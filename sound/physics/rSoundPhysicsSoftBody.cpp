#include "sound/physics/rSoundPhysicsSoftBody.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rSoundPhysicsSoftBody, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundPhysicsSoftBody::cSoundPhysicsRequestData, "rSoundPhysicsSoftBody::cSoundPhysicsRequestData",
                      KxObject, 0);

namespace {

using S = rSoundPhysicsSoftBody;

cSoundPhysicsKey softBodyKeyOf(const KxObject* o) {
    if (o == nullptr || !o->isKindOf(&S::cSoundPhysicsRequestData::DTI)) return {};
    const auto& e = *static_cast<const S::cSoundPhysicsRequestData*>(o);
    // Ids beyond the table sort and match like any other but get no entry.
    const s32 group = e.mId < 0x80000000u ? static_cast<s32>(e.mId) : -1;
    return {group, e.mDistance, true};
}

} // namespace

void S::cSoundPhysicsRequestData::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "Id", KX_PROP_TYPE_U32, &mId));
    list.add(KxProperty::field(this, "Distance", KX_PROP_TYPE_F32, &mDistance));
    kxAddSoundPhysicsRequest(this, list);
}

S::rSoundPhysicsSoftBody() { resetContents(); }

S::~rSoundPhysicsSoftBody() { unload(); }

void S::resetContents() {
    kxSoundPhysicsClear(mEntries);
    for (s32& entry : mStart) entry = -1;
    for (u32 i = 0; i < IDS; ++i) mIdConvTbl[i] = i;
}

void S::unload() { resetContents(); }

void S::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSoundPhysicsDataArray", KX_PROP_TYPE_CLASS, &mEntries));
    list.add(KxProperty::fieldArray(this, "mIdConvTbl", KX_PROP_TYPE_U32, mIdConvTbl, IDS));
}

bool S::load(KxStream& stream) {
    resetContents();
    if (!kxSoundPhysicsLoad(*this, stream)) return false;
    if (mEntries.getLength() == 0) return true;
    kxSoundPhysicsSort(mEntries, &softBodyKeyOf, false, true);
    const cSoundPhysicsKey nearest = softBodyKeyOf(mEntries.get(0));
    if (nearest.mValid) mMinDistance = nearest.mValue;
    kxSoundPhysicsSort(mEntries, &softBodyKeyOf, true);
    kxSoundPhysicsFirstIndexes(mEntries, &softBodyKeyOf, mStart, IDS);
    return true;
}

bool S::save(KxStream& stream) { return kxSoundPhysicsSave(*this, stream); }

s32 S::convertId(u32 id) const { return id < IDS ? static_cast<s32>(mIdConvTbl[id]) : -1; }

s32 S::firstIndexOf(u32 id) const { return id < IDS ? mStart[id] : -1; }

const S::cSoundPhysicsRequestData* S::choose(u32 id, f32 distance) const {
    const s32 category = getCategory(id);
    if (category < 0) return nullptr;
    const s32 first = getFirstEntry(static_cast<u32>(category));
    return getEntry(kxSoundPhysicsChoose(mEntries, &softBodyKeyOf, first, distance));
}
