#include "core/property/KxPropertyTypeHandler.h"

#include <cstring>

namespace {

constinit KxPropertyTypeHandler* gHandlers[KX_CUSTOM_PROPERTY_TYPE_SLOTS] = {};

s32 slotOf(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (u32 slot = 0; slot < KX_CUSTOM_PROPERTY_TYPE_SLOTS; ++slot) {
        if (gHandlers[slot] != nullptr && std::strcmp(gHandlers[slot]->getName(), name) == 0) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

}  // namespace

KxPropertyTypeHandler::~KxPropertyTypeHandler() { kxUnregisterCustomPropertyType(this); }

bool kxRegisterCustomPropertyType(KxPropertyTypeHandler* handler) {
    if (handler == nullptr) {
        return false;
    }
    for (KxPropertyTypeHandler*& slot : gHandlers) {
        if (slot == nullptr) {
            slot = handler;
            return true;
        }
    }
    return false;
}

void kxUnregisterCustomPropertyType(KxPropertyTypeHandler* handler) {
    for (KxPropertyTypeHandler*& slot : gHandlers) {
        if (slot == handler) {
            slot = nullptr;
        }
    }
}

KxPropertyTypeHandler* kxCustomPropertyType(u16 type) {
    if (type < KX_PROP_TYPE_CUSTOM || type >= KX_PROP_TYPE_CUSTOM + KX_CUSTOM_PROPERTY_TYPE_SLOTS) {
        return nullptr;
    }
    return gHandlers[type - KX_PROP_TYPE_CUSTOM];
}

KxPropertyTypeHandler* kxFindCustomPropertyType(const char* name) {
    const s32 slot = slotOf(name);
    return slot >= 0 ? gHandlers[slot] : nullptr;
}

u16 kxCustomPropertyTypeCode(const char* name) {
    const s32 slot = slotOf(name);
    return static_cast<u16>(KX_PROP_TYPE_CUSTOM + (slot >= 0 ? slot : 0));
}
