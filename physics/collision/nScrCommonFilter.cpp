#include "physics/collision/nScrCommonFilter.h"

#include <bit>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nCollision::cScrCommonFilter, KxObject, 0);

namespace nCollision {

void cScrCommonFilter::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mScrType", KX_PROP_TYPE_U32, &mScrType));
    list.add(KxProperty::accessor<&cScrCommonFilter::getScrGroup, &cScrCommonFilter::setScrGroup>(
        this, "ScrGroup", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cScrCommonFilter::getScrGroupIndex, &cScrCommonFilter::setScrGroupIndex>(
        this, "ScrGroup(Index)", KX_PROP_TYPE_U32));
}

void cScrCommonFilter::registProperties(cScrCommonFilter* filter, KxPropertyList& list, const char* typeName,
                                        const char* groupName, const char* indexName) {
    list.add(KxProperty::field(filter, typeName, KX_PROP_TYPE_U32, &filter->mScrType));
    list.add(KxProperty::accessor<&cScrCommonFilter::getScrGroup, &cScrCommonFilter::setScrGroup>(
        filter, groupName, KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&cScrCommonFilter::getScrGroupIndex, &cScrCommonFilter::setScrGroupIndex>(
        filter, indexName, KX_PROP_TYPE_U8, KX_PROP_READONLY));
}

void cScrCommonFilter::setScrGroup(u32 word) {
    const u32 index = word != 0 ? static_cast<u32>(std::countr_zero(word)) : 0;
    mScrGroupIndex = static_cast<u8>(index);
    mScrGroup = 1u << index;
}

void cScrCommonFilter::setScrGroupIndex(u8 index) {
    mScrGroupIndex = index;
    mScrGroup = index < GROUP_COUNT ? 1u << index : 1u;
}

void cScrCommonFilter::copy(const cScrCommonFilter& other) {
    mScrType = other.mScrType;
    mScrGroup = other.mScrGroup;
}

}  // namespace nCollision
