#include "core/serial/KxXmlObjectHandler.h"

#include "core/object/KxDTI.h"
#include "core/text/KxNumberText.h"
#include "core/object/KxObject.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/property/KxProperty.h"
#include "core/serial/KxXmlPropertyValue.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kInvalidFormat = "Invalid format.";

bool opensLevel(u16 type) {
    return type == KX_PROP_TYPE_CLASS || type == KX_PROP_TYPE_CLASSREF || type == KX_PROP_TYPE_ARRAY;
}

const char* attribute(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    return KxXmlHandler::findAttribute(pName, pAttributes, count);
}

// The "id" attribute as an object-table index; -1 when there is none or it
// cannot be one.
s32 readId(const KxXmlAttribute* pAttributes, u32 count) {
    if (!KxXmlHandler::hasAttribute("id", pAttributes, count)) {
        return -1;
    }
    const s64 id = kxParseInteger(attribute("id", pAttributes, count));
    return id >= 0 && id <= INT32_MAX ? s32(id) : -1;
}

// The newest custom-typed entry with the name: custom elements carry the
// handler's name, not its type code, and are matched to every custom code.
KxProperty* findCustom(const KxPropertyList& list, const char* pName) {
    for (KxProperty* entry = list.last(); entry != nullptr; entry = entry->mPrev) {
        if (entry->getType() >= KX_PROP_TYPE_CUSTOM && entry->mName != nullptr &&
            std::strcmp(entry->mName, pName) == 0) {
            return entry;
        }
    }
    return nullptr;
}

bool sameValueType(u16 elementType, u16 propertyType) {
    return elementType == propertyType ||
           (elementType == KX_PROP_TYPE_CUSTOM && propertyType >= KX_PROP_TYPE_CUSTOM);
}

bool canSet(const KxProperty& descriptor) { return !descriptor.isAccessor() || descriptor.mSetter != nullptr; }

} // namespace

KxXmlObjectHandler::KxXmlObjectHandler(KxObjectSerializer& serializer, KxObject* pRoot, s32 mode,
                                       const KxDTI* pExpected)
    : mSerializer(serializer), mpGivenRoot(pRoot), mpRoot(pRoot), mpExpected(pExpected), mMode(mode) {}

void KxXmlObjectHandler::startElement(const char* pName, const KxXmlAttribute* pAttributes, u32 count) {
    const u16 type = kxPropertyTypeFromName(pName);
    if (mDepth < 0) {
        if (type != KX_PROP_TYPE_CLASS) {
            error(kInvalidFormat);
            return;
        }
        startRoot(pAttributes, count);
        return;
    }
    Level& level = mLevels[mDepth];
    KxProperty* target = nullptr;
    if (level.mEnabled) {
        target = level.mpArray != nullptr ? arrayElement(level, type) : findTarget(level, type, pAttributes, count);
    }
    if (target != nullptr) {
        decode(type, *target, pAttributes, count);
    } else if (opensLevel(type)) {
        pushLevel(false);
    }
}

void KxXmlObjectHandler::endElement(const char* pName) {
    if (mDepth < 0 || !opensLevel(kxPropertyTypeFromName(pName))) {
        return;
    }
    Level& level = mLevels[mDepth];
    level.mProperties.clear();
    level.mpArray = nullptr;
    --mDepth;
}

void KxXmlObjectHandler::startRoot(const KxXmlAttribute* pAttributes, u32 count) {
    mDepth = 0;
    Level& level = mLevels[0];
    level.mProperties.clear();
    level.mpArray = nullptr;
    const char* typeName = attribute("type", pAttributes, count);
    if (mpGivenRoot == nullptr) {
        mpRoot = mSerializer.objectForIndex(typeName, readId(pAttributes, count), mpExpected);
    } else {
        const KxDTI* record = kxClassRoot.findByName(typeName);
        mpRoot = record != nullptr && mpGivenRoot->isKindOf(record) ? mpGivenRoot : nullptr;
        storeAtId(mpRoot, pAttributes, count);
    }
    level.mEnabled = mpRoot != nullptr;
    if (mpRoot != nullptr) {
        mpRoot->buildPropertyList(level.mProperties);
    }
}

KxProperty* KxXmlObjectHandler::findTarget(Level& level, u16 type, const KxXmlAttribute* pAttributes,
                                           u32 count) const {
    const bool isArray = type == KX_PROP_TYPE_ARRAY;
    const u16 valueType = isArray ? kxPropertyTypeFromName(attribute("type", pAttributes, count)) : type;
    const char* name = attribute("name", pAttributes, count);
    KxProperty* target = valueType == KX_PROP_TYPE_CUSTOM ? findCustom(level.mProperties, name)
                                                          : level.mProperties.find(valueType, name);
    // An array element fills only an array property and a value element only
    // a single value: an index the property does not expect could reach past it.
    if (target == nullptr || target->isArray() != isArray || !kxXmlHasPropertyForm(target->getType()) ||
        !KxObjectSerializer::passesMode(target->mAttr, mMode)) {
        return nullptr;
    }
    return target;
}

KxProperty* KxXmlObjectHandler::arrayElement(Level& level, u16 type) const {
    KxProperty* array = level.mpArray;
    const u32 index = level.mNextIndex++;
    if (!sameValueType(type, array->getType()) || index >= level.mCount) {
        return nullptr;
    }
    array->mIndex = index;
    return array;
}

void KxXmlObjectHandler::decode(u16 type, KxProperty& target, const KxXmlAttribute* pAttributes, u32 count) {
    switch (type) {
    case KX_PROP_TYPE_CLASS: startObject(target, pAttributes, count); break;
    case KX_PROP_TYPE_CLASSREF: startObjectReference(target, pAttributes, count); break;
    case KX_PROP_TYPE_ARRAY: startArray(target, pAttributes, count); break;
    case KX_PROP_TYPE_PROPERTY:
    case KX_PROP_TYPE_PROPERTYLIST: readDescriptor(target, pAttributes, count); break;
    default: kxXmlReadPropertyValue(target, pAttributes, count); break;
    }
}

// The object in place is filled; the element's type attribute is not used.
void KxXmlObjectHandler::startObject(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count) {
    KxObject* object = target.getObject();
    if (pushObjectLevel(object)) {
        storeAtId(object, pAttributes, count);
    }
}

// The pointer takes, in this order: the object already known under the
// element's id, so that every reference to it shares it; the current pointee
// when it is of the named class; a new object of that class.
void KxXmlObjectHandler::startObjectReference(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count) {
    if (!canSet(target)) {
        pushLevel(false);
        return;
    }
    const char* typeName = attribute("type", pAttributes, count);
    if (std::strcmp(typeName, "null") == 0) {
        target.setU64(0);
        pushLevel(false);
        return;
    }
    const s32 id = readId(pAttributes, count);
    KxObject* object = mSerializer.objectAt(id);
    if (object == nullptr) {
        KxObject* current = target.getObject();
        const KxDTI* record = kxClassRoot.findByName(typeName);
        if (current != nullptr && record != nullptr && current->isKindOf(record)) {
            object = current;
            storeAtId(object, pAttributes, count);
        } else {
            object = mSerializer.objectForIndex(typeName, id, nullptr);
        }
    }
    target.setU64(u64(reinterpret_cast<std::uintptr_t>(object)));
    pushObjectLevel(object);
}

void KxXmlObjectHandler::startArray(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count) {
    if (!pushLevel(true)) {
        return;
    }
    const s64 requested = kxParseInteger(attribute("count", pAttributes, count));
    target.setArrayCount(requested <= 0 ? 0u : requested >= s64(mMaxArrayCount) ? mMaxArrayCount : u32(requested));
    Level& level = mLevels[mDepth];
    level.mpArray = &target;
    // The property may hold fewer elements than asked for (a fixed field
    // array, a resize that failed or is missing): only those are filled.
    level.mCount = target.getArrayCount();
}

// A descriptor of an object read earlier in the document, named by its
// table index, type code and name.
void KxXmlObjectHandler::readDescriptor(KxProperty& target, const KxXmlAttribute* pAttributes, u32 count) {
    const s64 ownerId = kxParseInteger(attribute("classid", pAttributes, count));
    if (std::strcmp(attribute("classname", pAttributes, count), "null") == 0 || ownerId < 0 || ownerId > INT32_MAX) {
        return;
    }
    KxObject* owner = mSerializer.objectAt(s32(ownerId));
    if (owner == nullptr) {
        return;
    }
    KxPropertyList list;
    owner->buildPropertyList(list);
    const u16 type = u16(kxParseInteger(attribute("ptype", pAttributes, count)));
    const KxProperty* found = list.find(type, attribute("pname", pAttributes, count));
    if (found == nullptr) {
        return;
    }
    KxProperty descriptor = *found;
    descriptor.mNext = nullptr;
    descriptor.mPrev = nullptr;
    // Only an element the descriptor really has: whoever uses it later reaches that element.
    if (KxXmlHandler::hasAttribute("index", pAttributes, count)) {
        const s64 index = kxParseInteger(attribute("index", pAttributes, count));
        if (descriptor.isArray() && index >= 0 && index < s64(descriptor.getArrayCount())) {
            descriptor.mIndex = u32(index);
        }
    }
    target.setProperty(descriptor);
}

bool KxXmlObjectHandler::pushObjectLevel(KxObject* pObject) {
    if (!pushLevel(pObject != nullptr)) {
        return false;
    }
    if (pObject != nullptr) {
        pObject->buildPropertyList(mLevels[mDepth].mProperties);
    }
    return true;
}

bool KxXmlObjectHandler::pushLevel(bool enabled) {
    if (mDepth + 1 >= MAX_LEVELS) {
        error(kInvalidFormat);
        return false;
    }
    Level& level = mLevels[++mDepth];
    level.mProperties.clear();
    level.mpArray = nullptr;
    level.mNextIndex = 0;
    level.mCount = 0;
    level.mEnabled = enabled;
    return true;
}

void KxXmlObjectHandler::storeAtId(KxObject* pObject, const KxXmlAttribute* pAttributes, u32 count) {
    const s32 id = readId(pAttributes, count);
    if (pObject != nullptr && id >= 0) {
        mSerializer.setObjectAt(id, pObject);
    }
}
