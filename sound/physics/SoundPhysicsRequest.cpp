#include "sound/physics/SoundPhysicsRequest.h"

#include "core/serial/KxObjectSerializer.h"
#include "sound/system/SoundResourceRef.h"

void cSoundPhysicsRequest::set(cResource* resource) { kxHoldSoundResource(mpResource, resource); }

bool kxSoundPhysicsLoad(cResource& resource, KxStream& stream) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readBinary(&stream, 0, &resource) != nullptr;
}

bool kxSoundPhysicsSave(cResource& resource, KxStream& stream) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.writeBinary(&stream, 0, &resource, KxObjectSerializer::MODE_NORMAL, nullptr);
}

namespace {

struct SortOrder {
    SoundPhysicsKeyOf keyOf;
    bool byGroup;
    bool valueAscending;
};

// The element being sorted in may stay behind `other` when `other` comes
// first or ties: invalid entries last, then the higher group, then the value.
bool mayStayBehind(KxObject* placed, KxObject* other, void* user) {
    const SortOrder& order = *static_cast<const SortOrder*>(user);
    const cSoundPhysicsKey a = order.keyOf(placed), b = order.keyOf(other);
    if (a.mValid != b.mValid) return b.mValid;
    if (order.byGroup && a.mGroup != b.mGroup) return b.mGroup > a.mGroup;
    return order.valueAscending ? b.mValue <= a.mValue : b.mValue >= a.mValue;
}

} // namespace

void kxSoundPhysicsSort(KxArray& array, SoundPhysicsKeyOf keyOf, bool byGroup, bool valueAscending) {
    SortOrder order{keyOf, byGroup, valueAscending};
    array.sort(&mayStayBehind, &order);
}

void kxSoundPhysicsFirstIndexes(const KxArray& array, SoundPhysicsKeyOf keyOf, s32* table, u32 size) {
    for (u32 i = 0; i < size; ++i) table[i] = -1;
    for (u32 i = 0; i < array.getLength(); ++i) {
        const cSoundPhysicsKey key = keyOf(array.get(i));
        if (!key.mValid || key.mGroup < 0 || static_cast<u32>(key.mGroup) >= size) continue;
        if (table[key.mGroup] < 0) table[key.mGroup] = static_cast<s32>(i);
    }
}

s32 kxSoundPhysicsChoose(const KxArray& array, SoundPhysicsKeyOf keyOf, s32 first, f32 value) {
    if (first < 0) return -1;
    const cSoundPhysicsKey head = keyOf(array.get(static_cast<u32>(first)));
    for (u32 i = static_cast<u32>(first); i < array.getLength(); ++i) {
        const cSoundPhysicsKey key = keyOf(array.get(i));
        if (!key.mValid || key.mGroup != head.mGroup) break;
        if (key.mValue <= value) return static_cast<s32>(i);
    }
    return -1;
}

void kxSoundPhysicsClear(KxArray& array) {
    array.deleteAll(true);
    array.setAutoDelete(true);
}
