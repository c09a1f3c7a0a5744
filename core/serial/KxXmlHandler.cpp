#include "core/serial/KxXmlHandler.h"

#include <cstring>

namespace {

const KxXmlAttribute* find(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        if (std::strcmp(pAttributes[i].mpName, pName) == 0) {
            return &pAttributes[i];
        }
    }
    return nullptr;
}

} // namespace

void KxXmlHandler::error(const char* /*pMessage*/) { mFailed = true; }

const char* KxXmlHandler::findAttribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    const KxXmlAttribute* attribute = find(pName, pAttributes, count);
    return attribute != nullptr ? attribute->mpValue : "";
}

bool KxXmlHandler::hasAttribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return find(pName, pAttributes, count) != nullptr;
}
