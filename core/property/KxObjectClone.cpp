#include "core/property/KxObjectClone.h"

#include <cstring>

#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"

namespace {

// Objects inside objects deeper than this are not followed (a property that
// leads back to an owner would otherwise recurse without end).
constexpr u32 kMaxDepth = 64;

void copyObjectAt(const KxObject* source, KxObject* destination, u32 depth);

bool isSameDescriptor(const KxProperty& a, const KxProperty& b) {
    return a.getType() == b.getType() && std::strcmp(a.mName, b.mName) == 0;
}

// The destination's object for one "class" element: the one in place, or a
// new one of the source object's class handed to the property's setter.
KxObject* destinationObject(KxProperty& to, const KxObject* from) {
    if (KxObject* held = to.getObject()) return held;
    if (!to.isAccessor() || to.mSetter == nullptr) return nullptr;
    KxObject* made = from->getDTI()->newInstance();
    if (made == nullptr) return nullptr;
    to.callSetter(&made, sizeof(made));
    return to.getObject() == made ? made : nullptr;
}

void copyElement(const KxProperty& from, KxProperty& to, u32 depth) {
    if (from.getType() != KX_PROP_TYPE_CLASS) {
        to.copyValue(from);
        return;
    }
    const KxObject* object = from.getObject();
    if (object == nullptr) return;
    if (KxObject* target = destinationObject(to, object)) copyObjectAt(object, target, depth + 1);
}

void copyProperty(KxProperty& from, KxProperty& to, u32 depth) {
    if (!from.isArray()) {
        copyElement(from, to, depth);
        return;
    }
    const u32 count = from.getArrayCount();
    if (to.isAccessor() && to.mResize != nullptr) to.setArrayCount(count);
    const u32 shared = count < to.getArrayCount() ? count : to.getArrayCount();
    for (u32 i = 0; i < shared; ++i) {
        from.mIndex = i;
        to.mIndex = i;
        copyElement(from, to, depth);
    }
}

void copyObjectAt(const KxObject* source, KxObject* destination, u32 depth) {
    if (source == nullptr || destination == nullptr || source == destination || depth > kMaxDepth) return;
    if (source->getDTI()->getId() != destination->getDTI()->getId()) return;
    KxPropertyList from;
    const_cast<KxObject*>(source)->buildPropertyList(from);
    KxPropertyList to;
    destination->buildPropertyList(to);
    KxProperty* target = to.first();
    for (KxProperty* entry = from.first(); entry != nullptr; entry = entry->mNext) {
        // Both lists come from one class, so they normally match entry for
        // entry; a list that differs is matched by name.
        KxProperty* match = target != nullptr && isSameDescriptor(*entry, *target) ? target
                                                                                    : to.find(entry->getType(), entry->mName);
        if (match != nullptr) copyProperty(*entry, *match, depth);
        target = match != nullptr ? match->mNext : nullptr;
    }
}

}  // namespace

KxObject* kxCloneObject(const KxObject* source, u8 mode, u32 flags) {
    if (source == nullptr) return nullptr;
    KxObject* copy = source->getDTI()->newInstance();
    if (copy != nullptr) kxCopyObject(source, copy, mode, flags);
    return copy;
}

void kxCopyObject(const KxObject* source, KxObject* destination, u8, u32) { copyObjectAt(source, destination, 0); }
