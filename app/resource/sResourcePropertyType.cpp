// The custom property type "resource": a resource reference is written as its
// class name and path, and read back by requesting that resource.
#include <cstring>

#include "app/resource/sResource.h"
#include "core/property/KxPropertyTypeHandler.h"

namespace {

// Property flag that asks for folders and empty resources (options 0x41).
constexpr u32 kCreatePathFlag = 0x10000000;

// The value under `key`; a binary file stores the values alone, in toText's
// order, and its reader hands them over with empty keys: then the value at
// `position` serves.
const char* valueOf(const KxPropertyTextPair* pairs, u32 count, const char* key, u32 position) {
    for (u32 i = 0; i < count; ++i) {
        if (pairs[i].mpKey != nullptr && std::strcmp(pairs[i].mpKey, key) == 0) return pairs[i].mpValue;
    }
    const bool unnamed = position < count && (pairs[position].mpKey == nullptr || pairs[position].mpKey[0] == '\0');
    return unnamed ? pairs[position].mpValue : nullptr;
}

}  // namespace

class sResource::PropertyType final : public KxPropertyTypeHandler {
public:
    const char* getName() const override { return "resource"; }

    u32 toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) override {
        cResource* resource = nullptr;
        descriptor.readLayout(KxProperty::KX_LAYOUT_BYTES8, &resource);
        pairs[0] = {"rtype", resource != nullptr ? resource->getDTI()->getName() : "null"};
        pairs[1] = {"path", resource != nullptr ? resource->getPath() : ""};
        return 2;
    }

    void fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) override {
        const char* className = valueOf(pairs, count, "rtype", 0);
        const char* path = valueOf(pairs, count, "path", 1);
        KxDTI* record = className != nullptr ? cResource::DTI.findByName(className) : nullptr;
        cResource* resource = nullptr;
        sResource* manager = sResource::getInstance();
        if (record != nullptr && manager != nullptr) {
            const u32 options = (descriptor.mAttr & kCreatePathFlag) != 0 ? 0x41u : 0x01u;
            resource = manager->getResource(record, path != nullptr ? path : "", options);
        }
        if (descriptor.isAccessor()) {
            // The setter keeps a reference of its own.
            descriptor.writeLayout(KxProperty::KX_LAYOUT_BYTES8, &resource);
            if (manager != nullptr) manager->release(resource);
            return;
        }
        cResource* previous = nullptr;
        descriptor.readLayout(KxProperty::KX_LAYOUT_BYTES8, &previous);
        descriptor.writeLayout(KxProperty::KX_LAYOUT_BYTES8, &resource);
        if (previous != nullptr && manager != nullptr) manager->release(previous);
    }
};

void sResource::registerPropertyType() {
    mpPropertyType = new PropertyType();
    if (!kxRegisterCustomPropertyType(mpPropertyType)) {
        delete mpPropertyType;
        mpPropertyType = nullptr;
    }
}

void sResource::unregisterPropertyType() {
    delete mpPropertyType;  // leaves the registry as it goes
    mpPropertyType = nullptr;
}
