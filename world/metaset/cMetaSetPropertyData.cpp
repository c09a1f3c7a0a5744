#include "world/metaset/cMetaSetPropertyData.h"

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cMetaSetPropertyData, KxObject, 0);

namespace {

KxAllocator* classAllocator() { return kxAllocatorOf(&cMetaSetPropertyData::DTI); }

bool isValueLess(u16 type) {
    return type == KX_PROP_TYPE_CLASS || type == KX_PROP_TYPE_CLASSREF || type == KX_PROP_TYPE_STRING;
}

}  // namespace

cMetaSetPropertyData::~cMetaSetPropertyData() { freeValues(); }

void cMetaSetPropertyData::freeValues() {
    if (KxAllocator* allocator = classAllocator(); allocator != nullptr && mpValues != nullptr) allocator->free(mpValues);
    mpValues = nullptr;
    mValueSize = 0;
}

u32 cMetaSetPropertyData::getElementSize() const {
    KxProperty::Layout layout;
    if (mType > 0xFFFF || isValueLess(u16(mType)) || !kxPropertyValueLayout(u16(mType), layout)) return 0;
    return KxProperty::layoutSize(layout);
}

bool cMetaSetPropertyData::set(const char* name, u16 type, u32 count, const void* data, u32 size) {
    freeValues();
    mName = KxString(name);
    mType = type;
    mCount = count;
    const u64 bytes = u64(getElementSize()) * count;
    if (bytes == 0) return true;
    KxAllocator* allocator = classAllocator();
    mpValues = allocator != nullptr && bytes <= 0xFFFFFFFFu ? static_cast<u8*>(allocator->alloc(bytes, 16)) : nullptr;
    if (mpValues == nullptr) {
        mCount = 0;
        return false;
    }
    mValueSize = u32(bytes);
    std::memset(mpValues, 0, mValueSize);
    if (data != nullptr) std::memcpy(mpValues, data, size < mValueSize ? size : mValueSize);
    return true;
}

void cMetaSetPropertyData::applyTo(KxProperty& property) const {
    if (mpValues == nullptr || property.getType() != mType) return;
    KxProperty values = KxProperty::fieldArray(const_cast<cMetaSetPropertyData*>(this), mName.text(), u16(mType),
                                               mpValues, mCount);
    const u32 saved = property.mIndex;
    for (u32 i = 0; i < mCount; ++i) {
        values.mIndex = i;
        property.mIndex = i;
        property.copyValue(values);
    }
    property.mIndex = saved;
}

void cMetaSetPropertyData::captureFrom(const KxProperty& property) {
    if (mpValues == nullptr || property.getType() != mType) return;
    KxProperty values = KxProperty::fieldArray(this, mName.text(), u16(mType), mpValues, mCount);
    KxProperty source = property;
    for (u32 i = 0; i < mCount; ++i) {
        values.mIndex = i;
        source.mIndex = i;
        values.copyValue(source);
    }
}

template <class Visit>
void cMetaSetPropertyData::visitBound(const Visit& visit) const {
    if (mpBound == nullptr) return;
    KxPropertyList list;
    mpBound->buildPropertyList(list);
    if (KxProperty* property = list.find(u16(mType), mName.text())) visit(*property);
}

void cMetaSetPropertyData::bind(KxObject* object) {
    refresh();
    mpBound = object;
}

void cMetaSetPropertyData::refresh() {
    visitBound([this](KxProperty& property) { captureFrom(property); });
}

bool cMetaSetPropertyData::isSettable(const KxProperty& property) {
    if ((property.mAttr & ATTR_NOT_LISTED) != 0) return false;
    switch (property.getType()) {
        case KX_PROP_TYPE_CLASS:
        case KX_PROP_TYPE_STRING:
        case KX_PROP_TYPE_GROUP:
        case KX_PROP_TYPE_PAGEBEGIN:
        case KX_PROP_TYPE_PAGEEND:
        case KX_PROP_TYPE_GROUPEND:
            return false;
        default:
            return true;
    }
}
