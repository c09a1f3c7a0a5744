#include "core/property/KxObjectClone.h"

#include <cstring>

#include "core/container/KxArray.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"

namespace nCollisionUtil {

namespace {

// Objects inside objects deeper than this are not followed (a property that
// leads back to an owner would otherwise recurse without end).
constexpr u32 kMaxDepth = 64;

struct CopyRun {
    bool mExactArray;
    u32 mSkipMask;
};

KxObject* copyAt(const KxObject* source, KxObject* destination, const CopyRun& run, u32 depth);

KxObject* cloneAt(const KxObject* source, const CopyRun& run, u32 depth) {
    if (source == nullptr) return nullptr;
    KxObject* copy = source->getDTI()->newInstance();
    if (copy != nullptr) copyAt(source, copy, run, depth);
    return copy;
}

bool sameClass(const KxObject* a, const KxObject* b) { return a->getDTI()->getId() == b->getDTI()->getId(); }

bool isSameDescriptor(const KxProperty& a, const KxProperty& b) {
    return a.getType() == b.getType() && std::strcmp(a.mName, b.mName) == 0;
}

// Puts `element` at `index`: in front of an element there, into an empty
// slot, or at the end.
void placeElement(KxArray& array, u32 index, KxObject* element) {
    if (index >= array.getLength()) {
        if (!array.push(element)) kxDelete(element);
        return;
    }
    if (array.get(index) == nullptr) {
        array.data()[index] = element;
        return;
    }
    const u32 length = array.getLength();
    if (!array.push(nullptr)) {
        kxDelete(element);
        return;
    }
    KxObject** slots = array.data();
    std::memmove(slots + index + 1, slots + index, (length - index) * sizeof(KxObject*));
    slots[index] = element;
}

void copyOwnedElements(const KxArray& source, KxArray& destination, const CopyRun& run, u32 depth) {
    destination.setAutoDelete(true);
    for (u32 index = 0; index < source.getLength(); ++index) {
        const KxObject* from = source.get(index);
        KxObject* to = destination.get(index);
        if (from != nullptr && to != nullptr && sameClass(from, to)) {
            copyAt(from, to, run, depth + 1);
        } else {
            placeElement(destination, index, cloneAt(from, run, depth + 1));
        }
    }
    destination.resize(source.getLength());
}

void copyPointerList(const KxArray& source, KxArray& destination) {
    destination.resize(0);
    if (!destination.reserve(source.getCapacity())) return;
    for (u32 index = 0; index < source.getLength(); ++index) destination.push(source.get(index));
    destination.setAutoDelete(source.isAutoDelete());
}

// The destination's object for one held element: the one in place, or a
// new one of the source object's class handed to the property's setter.
KxObject* destinationObject(KxProperty& to, const KxObject* from) {
    if (KxObject* held = to.getObject()) return held;
    if (to.getType() != KX_PROP_TYPE_CLASS || !to.isAccessor() || to.mSetter == nullptr) return nullptr;
    KxObject* made = from->getDTI()->newInstance();
    if (made == nullptr) return nullptr;
    to.callSetter(&made, sizeof(made));
    return to.getObject() == made ? made : nullptr;
}

void copyElement(const KxProperty& from, KxProperty& to, const CopyRun& run, u32 depth) {
    const u16 type = from.getType();
    if (type != KX_PROP_TYPE_CLASS && type != KX_PROP_TYPE_CLASSREF) {
        to.copyValue(from);
        return;
    }
    if (type == KX_PROP_TYPE_CLASSREF && (from.mAttr & KX_PROP_REFERENCE) != 0) {
        to.setU64(reinterpret_cast<uintptr_t>(from.getObject()));
        return;
    }
    const KxObject* object = from.getObject();
    if (object == nullptr) return;
    if (KxObject* target = destinationObject(to, object)) copyAt(object, target, run, depth + 1);
}

void copyProperty(KxProperty& from, KxProperty& to, const CopyRun& run, u32 depth) {
    if (!from.isArray()) {
        copyElement(from, to, run, depth);
        return;
    }
    const u32 count = from.getArrayCount();
    if (to.isAccessor() && to.mResize != nullptr && to.getArrayCount() != count) to.setArrayCount(count);
    const u32 shared = count < to.getArrayCount() ? count : to.getArrayCount();
    for (u32 i = 0; i < shared; ++i) {
        from.mIndex = i;
        to.mIndex = i;
        copyElement(from, to, run, depth);
    }
}

bool isArrayOwnProperty(const KxProperty& property) {
    return std::strcmp(property.mName, "mAutoDelete") == 0 || std::strcmp(property.mName, "mpArray") == 0;
}

void copyProperties(const KxObject* source, KxObject* destination, bool asArray, const CopyRun& run, u32 depth) {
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
        target = match != nullptr ? match->mNext : nullptr;
        if (match == nullptr || (run.mSkipMask & (match->mAttr >> 16)) != 0) continue;
        if (asArray && isArrayOwnProperty(*match)) continue;
        copyProperty(*entry, *match, run, depth);
    }
}

KxObject* copyAt(const KxObject* source, KxObject* destination, const CopyRun& run, u32 depth) {
    if (source == nullptr || destination == nullptr || !sameClass(source, destination)) return nullptr;
    if (source == destination || depth > kMaxDepth) return destination;
    const bool exactlyArray = std::strcmp(source->getDTI()->getName(), KxArray::DTI.getName()) == 0;
    const bool asArray = run.mExactArray ? exactlyArray : source->isKindOf(&KxArray::DTI);
    if (asArray) {
        const KxArray& from = *static_cast<const KxArray*>(source);
        KxArray& to = *static_cast<KxArray*>(destination);
        if (from.isAutoDelete()) {
            copyOwnedElements(from, to, run, depth);
        } else {
            copyPointerList(from, to);
        }
        if (exactlyArray) return destination;
    }
    copyProperties(source, destination, asArray, run, depth);
    return destination;
}

}  // namespace

KxObject* copyObject(const KxObject* source, KxObject* destination, bool exactArray, u32 skipMask) {
    return copyAt(source, destination, {exactArray, skipMask}, 0);
}

KxObject* cloneObject(const KxObject* source, bool exactArray, u32 skipMask) {
    return cloneAt(source, {exactArray, skipMask}, 0);
}

u16 getVersion(KxObject* object) {
    if (object == nullptr) return 0;
    KxPropertyList list;
    object->buildPropertyList(list);
    const KxProperty* first = list.first();
    if (first == nullptr || first->getType() != KX_PROP_TYPE_U16 || std::strcmp(first->mName, "ver") != 0) return 0;
    return static_cast<u16>(first->getAsInteger());
}

}  // namespace nCollisionUtil

