#include "core/system/KxNetTableSink.h"

#include <new>

#include "core/memory/KxAllocatorSlots.h"

KxNetTableSink* KxNetTableSink::create() {
    // The sink has no record of its own, so kxDelete frees it through the
    // GLOBAL slot as it does every plain KxObject.
    void* block = kxGlobalAlloc(sizeof(KxNetTableSink));
    return block != nullptr ? ::new (block) KxNetTableSink() : nullptr;
}

bool KxNetTableSink::query(u32 number, KxNetInterface** out) {
    if (out == nullptr) {
        return false;
    }
    if (number != BASE_ID && number != INTERFACE_ID) {
        *out = nullptr;
        return false;
    }
    *out = this;
    addRef();
    return true;
}

u32 KxNetTableSink::addRef() { return ++mRefCount; }

u32 KxNetTableSink::release() {
    if (mRefCount > 1) {
        return --mRefCount;
    }
    mRefCount = 0;
    kxDelete(this, KX_DELETE_FREE);
    return 0;
}

void KxNetTableSink::setNameTable(const KxNetNameTable& table) {
    if (kxNetPlatform != nullptr) {
        kxNetPlatform->setNameTable(table);
    }
}

void KxNetTableSink::setNameValueTable(const KxNetNameValueTable& table) {
    if (kxNetPlatform != nullptr) {
        kxNetPlatform->setNameValueTable(table);
    }
}
