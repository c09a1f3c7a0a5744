#pragma once
// What the sound physics descriptions share: the SE request an entry names
// (a counted reference and a request number), the binary object load and
// save of a description, the sort of an entry array from the highest key
// down, and the threshold rule by which callers choose an entry.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

struct cSoundPhysicsRequest {
    cSoundPhysicsRequest() = default;
    ~cSoundPhysicsRequest() { set(nullptr); }
    cSoundPhysicsRequest(const cSoundPhysicsRequest&) = delete;
    cSoundPhysicsRequest& operator=(const cSoundPhysicsRequest&) = delete;

    // Releases the held resource and adds a reference to the new one.
    void set(cResource* resource);

    cResource* mpResource = nullptr;
    u32 mReqNo = 0;
};

// What every entry class derives from: the request it names and its accessors.
class cSoundPhysicsEntry : public KxObject {
public:
    cResource* getSoundRequest() const { return mRequest.mpResource; }
    void setSoundRequest(cResource* resource) { mRequest.set(resource); }

    cSoundPhysicsRequest mRequest;
};

// Registers "SoundRequest" (custom type "resource" through the entry's
// getSoundRequest and setSoundRequest) and "ReqNo".
template <class T> void kxAddSoundPhysicsRequest(T* owner, KxPropertyList& list) {
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getSoundRequest, &T::setSoundRequest>(custom, owner, "SoundRequest", "resource", 0));
    list.add(KxProperty::field(owner, "ReqNo", KX_PROP_TYPE_U32, &owner->mRequest.mReqNo));
}

// The description's properties from the binary object form, and back.
bool kxSoundPhysicsLoad(cResource& resource, KxStream& stream);
bool kxSoundPhysicsSave(cResource& resource, KxStream& stream);

// The sort key of an entry: a group (material, id or joint) and a threshold.
struct cSoundPhysicsKey {
    s32 mGroup = 0;
    f32 mValue = 0.0f;
    bool mValid = false; // an element of the array's entry class
};
using SoundPhysicsKeyOf = cSoundPhysicsKey (*)(const KxObject* entry);

// Sorts by group and, within a group, by value, each from the highest down
// (`valueAscending` turns the value order); shell sort, not stable.
void kxSoundPhysicsSort(KxArray& array, SoundPhysicsKeyOf keyOf, bool byGroup, bool valueAscending = false);
// Every table entry -1, then for each group in 0..size - 1 the index of its
// first entry; other groups get none.
void kxSoundPhysicsFirstIndexes(const KxArray& array, SoundPhysicsKeyOf keyOf, s32* table, u32 size);
// From `first` on, the first entry of the same group whose threshold is not
// above `value`; -1 when none.
s32 kxSoundPhysicsChoose(const KxArray& array, SoundPhysicsKeyOf keyOf, s32 first, f32 value);

// Deletes every entry and keeps the array owning.
void kxSoundPhysicsClear(KxArray& array);

// The entry of class T at `index`, or null.
template <class T> T* kxSoundPhysicsEntry(const KxArray& array, s32 index) {
    KxObject* entry = index >= 0 ? array.get(static_cast<u32>(index)) : nullptr;
    return kxCast<T>(entry);
}
