#include "world/metaset/rMetaSetXml.h"

#include <new>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "app/unit/cUnit.h"
#include "core/property/KxPropertyList.h"
#include "world/metaset/cMetaSetPropertyData.h"

KX_DEFINE_CLASS(rMetaSetXml, rMetaSet, 0);
KX_DEFINE_CLASS_NAMED(rMetaSetXml::ObjectData, "rMetaSetXml::ObjectData", KxObject, 0);

namespace {

KxAllocator* entryAllocator() { return kxAllocatorOf(&rMetaSetXml::ObjectData::DTI); }

template <class Visit>
void forEachInner(const KxArray& inner, const Visit& visit) {
    for (u32 i = 0; i < inner.getLength(); ++i) {
        if (auto* entry = static_cast<rMetaSetXml::ObjectData*>(inner.get(i))) visit(*entry);
    }
}

}  // namespace

// ---- Entries ----

rMetaSetXml::ObjectData::ObjectData() {
    mInitPropertyList.setAutoDelete(true);
    mInnerClass.setAutoDelete(true);
}

rMetaSetXml::ObjectData::~ObjectData() { freePropertyInfo(); }

void rMetaSetXml::ObjectData::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAutoCreation", KX_PROP_TYPE_BOOL, &mAutoCreation));
    list.add(KxProperty::field(this, "mID", KX_PROP_TYPE_U32, &mID));
    list.add(KxProperty::field(this, "mGroup", KX_PROP_TYPE_U32, &mGroup));
    list.add(KxProperty::field(this, "mDTI", KX_PROP_TYPE_U32, &mDTI));
    list.add(KxProperty::field(this, "mInitPropertyList", KX_PROP_TYPE_CLASS, &mInitPropertyList));
    list.add(KxProperty::field(this, "mMoveLine", KX_PROP_TYPE_U32, &mMoveLine));
    list.add(KxProperty::field(this, "mComment", KX_PROP_TYPE_STRING, &mComment));
    list.add(KxProperty::field(this, "mInnerClass", KX_PROP_TYPE_CLASS, &mInnerClass));
    list.add(KxProperty::field(this, "mClassName", KX_PROP_TYPE_STRING, &mClassName));
    list.add(KxProperty::field(this, "mClassIndex", KX_PROP_TYPE_U32, &mClassIndex));
}

void rMetaSetXml::ObjectData::addInitialProperty(cMetaSetPropertyData* data) {
    if (data != nullptr && !mInitPropertyList.push(data)) kxDelete(data);
}

void rMetaSetXml::ObjectData::addInner(ObjectData* inner) {
    if (inner != nullptr && !mInnerClass.push(inner)) kxDelete(inner);
}

KxObject* rMetaSetXml::ObjectData::memberOf(KxObject* object, const ObjectData& inner, u32 element) const {
    if (object == nullptr) return nullptr;
    KxPropertyList list;
    object->buildPropertyList(list);
    KxProperty* member = list.find(KX_PROP_TYPE_CLASS, inner.mClassName.text());
    if (member == nullptr) return nullptr;
    member->mIndex = element;
    return member->getObject();
}

void rMetaSetXml::ObjectData::applyInitialProperties(KxObject* object) {
    if (object == nullptr) return;
    if (object->getDTI()->getId() == mDTI) {
        KxPropertyList list;
        object->buildPropertyList(list);
        for (u32 i = 0; i < mInitPropertyList.getLength(); ++i) {
            const auto* data = static_cast<const cMetaSetPropertyData*>(mInitPropertyList.get(i));
            KxProperty* property = data != nullptr ? list.find(u16(data->mType), data->mName.text()) : nullptr;
            if (property != nullptr) data->applyTo(*property);
        }
    }
    forEachInner(mInnerClass, [&](ObjectData& inner) {
        if (KxObject* member = memberOf(object, inner, inner.mClassIndex)) inner.applyInitialProperties(member);
    });
}

void rMetaSetXml::ObjectData::bind(KxObject* object) {
    mpBound = object;
    for (u32 i = 0; i < mInitPropertyList.getLength(); ++i) {
        if (auto* data = static_cast<cMetaSetPropertyData*>(mInitPropertyList.get(i))) data->bind(object);
    }
    forEachInner(mInnerClass, [&](ObjectData& inner) {
        if (object == nullptr) {
            inner.bind(nullptr);
        } else if (KxObject* member = memberOf(object, inner, 0)) {
            inner.bind(member);
        }
    });
}

void rMetaSetXml::ObjectData::collectProperties() {
    if (mPropertyInfo.getLength() != 0 || mpBound == nullptr) return;
    KxAllocator* allocator = entryAllocator();
    KxPropertyList list;
    mpBound->buildPropertyList(list);
    for (KxProperty* property = list.first(); property != nullptr && allocator != nullptr; property = property->mNext) {
        if (!cMetaSetPropertyData::isSettable(*property)) continue;
        void* block = allocator->alloc(sizeof(cPropertyInfo), 16);
        if (block == nullptr) break;
        auto* info = ::new (block) cPropertyInfo;
        info->mpOwner = this;
        info->mType = property->getType();
        info->mName = KxString(property->mName);
        if (!mPropertyInfo.push(info)) {
            kxDelete(info, KX_DELETE_KEEP_MEMORY);
            allocator->free(block);
            break;
        }
    }
    forEachInner(mInnerClass, [](ObjectData& inner) { inner.collectProperties(); });
}

void rMetaSetXml::ObjectData::freePropertyInfo() {
    KxAllocator* allocator = entryAllocator();
    for (u32 i = 0; i < mPropertyInfo.getLength(); ++i) {
        KxObject* info = mPropertyInfo.get(i);
        kxDelete(info, KX_DELETE_KEEP_MEMORY);
        if (allocator != nullptr) allocator->free(info);
    }
    mPropertyInfo.resize(0);
}

void rMetaSetXml::ObjectData::setObjectList(KxArray* list) {
    mpObjectList = list;
    forEachInner(mInnerClass, [list](ObjectData& inner) { inner.setObjectList(list); });
}

// ---- The set ----

rMetaSetXml::rMetaSetXml() {
    mAttr = ATTR_META_SET_XML;
    mObjectArray.setAutoDelete(true);
}

rMetaSetXml::~rMetaSetXml() = default;

void rMetaSetXml::buildPropertyList(KxPropertyList& list) {
    rMetaSet::buildPropertyList(list);
    list.add(KxProperty::field(this, "mObjectArray", KX_PROP_TYPE_CLASS, &mObjectArray));
}

void rMetaSetXml::addObject(ObjectData* object) {
    if (object == nullptr) return;
    if (!mObjectArray.push(object)) {
        kxDelete(object);
        return;
    }
    object->mIndex = mIndexList.getLength();
    if (mIndexList.push(object)) mObjectNum = mIndexList.getLength();
}

void rMetaSetXml::createObjects(KxArray& out) {
    std::vector<ObjectData*> made;
    for (u32 i = 0; i < mObjectNum; ++i) {
        ObjectData* entry = getObject(i);
        if (entry == nullptr || !entry->mAutoCreation) continue;
        KxObject* object = newObjectOf(entry->mDTI);
        if (object == nullptr) continue;
        addToUnits(object, entry->mMoveLine);
        if (!out.push(object)) {
            if (!object->isKindOf(&cUnit::DTI)) kxDelete(object);
            continue;
        }
        made.push_back(entry);
    }
    const u32 first = out.getLength() - u32(made.size());
    for (u32 k = 0; k < made.size(); ++k) {
        KxObject* object = out.get(first + k);
        made[k]->setObjectList(&out);
        made[k]->applyInitialProperties(object);
        made[k]->bind(object);
        made[k]->collectProperties();
    }
}
