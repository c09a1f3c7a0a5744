#include "model/units/uMetaSet.h"

#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"
#include "world/metaset/rMetaSetXml.h"

KX_DEFINE_CLASS(uMetaSet, cUnit, 0);

namespace {

KxAllocator* createdAllocator() { return kxAllocatorSlots[KX_SLOT_RESOURCE]; }

bool isUnit(const KxObject* object) { return object != nullptr && object->isKindOf(&cUnit::DTI); }

// A unit whose state is neither new nor alive.
bool hasDied(const KxObject* object) { return isUnit(object) && !static_cast<const cUnit*>(object)->isAlive(); }

// Ascending keys: the placed entry may stay behind one of a smaller or equal key.
bool keyOrder(KxObject* placed, KxObject* other, void*) {
    return static_cast<uMetaSet::cCreatedObject*>(placed)->mKey >= static_cast<uMetaSet::cCreatedObject*>(other)->mKey;
}

// Empties the array and frees its storage.
void clearArray(KxArray& array) {
    array.resize(0);
    array.reserve(0);
}

}  // namespace

uMetaSet::Watch::Watch(uMetaSet& owner) : mOwner(owner) { cUnitRefList::getInstance().link(this); }

uMetaSet::Watch::~Watch() { cUnitRefList::getInstance().unlink(this); }

void uMetaSet::Watch::forget(const cUnit* unit) { mOwner.forgetUnit(unit); }

uMetaSet::uMetaSet() { setDrawMode(DRAW_MODE); }

uMetaSet::~uMetaSet() {
    exchangeHeldResource(mpResource, nullptr);
    // Units are the unit manager's: they stay alive.
    freeCreatedObjects(false);
    clearArray(mObjects);
}

void uMetaSet::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    KxProperty custom;
    list.add(KxProperty::initCustom<&uMetaSet::getResource, &uMetaSet::setResource>(custom, this, "mpResource", "resource", 0));
}

cResource* uMetaSet::getResource() const { return mpResource; }

void uMetaSet::setResource(cResource* resource) {
    cResource* next = resource != nullptr && resource->isKindOf(&rMetaSet::DTI) ? resource : nullptr;
    if (next == mpResource) return;
    exchangeHeldResource(mpResource, next);
    if (mpResource != nullptr) apply();
}

bool uMetaSet::isXmlSet() const { return mpResource != nullptr && mpResource->isKindOf(&rMetaSetXml::DTI); }

// ---- Created objects ----

uMetaSet::cCreatedObject* uMetaSet::newCreatedObject(KxObject* object, u32 key) {
    KxAllocator* allocator = createdAllocator();
    void* block = allocator != nullptr ? allocator->alloc(sizeof(cCreatedObject), 16) : nullptr;
    if (block == nullptr) return nullptr;
    auto* entry = ::new (block) cCreatedObject;
    entry->mpObject = object;
    entry->mNotUnit = isUnit(object) ? 0 : 1;
    entry->mKey = key;
    return entry;
}

void uMetaSet::deleteCreatedObject(KxObject* entry) {
    if (entry == nullptr) return;
    kxDelete(entry, KX_DELETE_KEEP_MEMORY);
    if (KxAllocator* allocator = createdAllocator()) allocator->free(entry);
}

// Every entry deleted with its object: a unit asked to delete itself when
// `deleteUnits` is set, any other object deleted.
void uMetaSet::freeCreatedObjects(bool deleteUnits) {
    for (u32 i = 0; i < mCreated.getLength(); ++i) {
        auto* entry = static_cast<cCreatedObject*>(mCreated.get(i));
        if (entry == nullptr) continue;
        KxObject* object = entry->mpObject;
        if (object != nullptr && entry->mNotUnit != 0) {
            kxDelete(object);
        } else if (object != nullptr && deleteUnits) {
            static_cast<cUnit*>(object)->requestDelete();
        }
        deleteCreatedObject(entry);
    }
    clearArray(mCreated);
}

void uMetaSet::tearDown() {
    freeCreatedObjects(true);
    clearArray(mObjects);
}

void uMetaSet::apply() {
    if (mpResource == nullptr) return;
    tearDown();
    auto* set = static_cast<rMetaSet*>(mpResource);
    set->createObjects(mObjects);
    if (!isXmlSet()) return;
    auto* xml = static_cast<rMetaSetXml*>(set);
    // The j-th entry the resource created from gets the j-th object; the
    // walk stops at the end of the list, and a null object gets no entry.
    u32 next = 0;
    for (u32 i = 0; i < xml->getObjectNum() && next < mObjects.getLength(); ++i) {
        const rMetaSetXml::ObjectData* data = xml->getObject(i);
        if (data == nullptr || !data->mAutoCreation || KxDTI::findById(data->mDTI) == nullptr) continue;
        KxObject* object = mObjects.get(next++);
        if (object == nullptr) continue;
        cCreatedObject* entry = newCreatedObject(object, data->getIndex());
        if (entry != nullptr && !mCreated.push(entry)) deleteCreatedObject(entry);
    }
    for (u32 i = 0; i < mCreated.getLength(); ++i) {
        auto* entry = static_cast<cCreatedObject*>(mCreated.get(i));
        rMetaSetXml::ObjectData* data = xml->getObject(entry->mKey);
        if (data == nullptr) continue;
        data->applyInitialProperties(entry->mpObject);
        data->bind(entry->mpObject);
        data->collectProperties();
    }
}

// ---- The frame ----

void uMetaSet::move() {
    if (mpResource == nullptr) return;
    if (isXmlSet()) {
        moveXmlSet();
    } else {
        moveBinarySet();
    }
}

void uMetaSet::moveBinarySet() {
    KxObject** places = mObjects.data();
    for (u32 i = 0; i < mObjects.getLength(); ++i) {
        if (hasDied(places[i])) places[i] = nullptr;
    }
}

void uMetaSet::moveXmlSet() {
    bool died = false;
    for (u32 i = 0; i < mCreated.getLength(); ++i) {
        auto* entry = static_cast<cCreatedObject*>(mCreated.get(i));
        if (entry->mpObject == nullptr || hasDied(entry->mpObject)) {
            entry->mpObject = nullptr;
            entry->mKey = DEAD_KEY;
        }
        died = died || entry->mKey == DEAD_KEY;
    }
    if (died) dropDeadEntries();
}

void uMetaSet::dropDeadEntries() {
    mCreated.sort(keyOrder, nullptr);
    u32 living = mCreated.getLength();
    while (living > 0 && static_cast<cCreatedObject*>(mCreated.get(living - 1))->mKey == DEAD_KEY) {
        deleteCreatedObject(mCreated.get(--living));
    }
    mCreated.resize(living);
    rebuildObjectList();
}

void uMetaSet::rebuildObjectList() {
    mObjects.resize(0);
    if (!mObjects.resize(mCreated.getLength())) return;
    KxObject** places = mObjects.data();
    for (u32 i = 0; i < mCreated.getLength(); ++i) places[i] = static_cast<cCreatedObject*>(mCreated.get(i))->mpObject;
}

// A unit being destroyed: its places become null, its entries dead.
void uMetaSet::forgetUnit(const cUnit* unit) {
    KxObject** places = mObjects.data();
    for (u32 i = 0; i < mObjects.getLength(); ++i) {
        if (places[i] == unit) places[i] = nullptr;
    }
    for (u32 i = 0; i < mCreated.getLength(); ++i) {
        auto* entry = static_cast<cCreatedObject*>(mCreated.get(i));
        if (entry->mpObject == unit) {
            entry->mpObject = nullptr;
            entry->mKey = DEAD_KEY;
        }
    }
}
