#include "world/ai/cAIObject.h"

#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cAIObject, KxObject, 0);
KX_DEFINE_CLASS(cAIResource, KxObject, 0);
KX_DEFINE_CLASS(cAICopiableParameter, cAIResource, 0);

cAIResource::cAIResource() {
    if (gAIFileMade != nullptr) gAIFileMade->push_back(this);
}

void cAICopiableParameter::copy(const cAICopiableParameter& from) {
    const KxDTI* record = from.getDTI();
    if (record != getDTI() || &from == this) return;
    // The object header (its class) stays; the fields after it are copied.
    constexpr u32 header = sizeof(KxObject);
    const u32 size = record->getSize();
    if (size <= header) return;
    std::memcpy(reinterpret_cast<char*>(this) + header, reinterpret_cast<const char*>(&from) + header, size - header);
}
