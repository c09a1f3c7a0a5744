#include "geometry/util/KxCollisionArray.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/util/KxClassLookup.h"

KX_DEFINE_CLASS(KxCollisionUtil::KxDtiObject, KxObject, 0);
KX_DEFINE_CLASS_NO_CREATE(KxCollisionUtil::KxArrayElement, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(KxCollisionUtil::KxArrayEx, KxArray, 0);

namespace KxCollisionUtil {

const char* KxDtiObject::getDtiName() const { return getClassName(mpDti); }

void KxDtiObject::setDtiName(const KxString& name) { mpDti = findClassByName(name); }

u32 KxDtiObject::getDtiID() const { return getClassId(mpDti); }

void KxDtiObject::setDtiID(u32 id) { mpDti = findClassById(id); }

void KxDtiObject::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&KxDtiObject::getDtiName, &KxDtiObject::setDtiName>(this, "DtiName",
                                                                                       KX_PROP_TYPE_STRING));
    list.add(KxProperty::accessor<&KxDtiObject::getDtiID, &KxDtiObject::setDtiID>(this, "DtiID", KX_PROP_TYPE_U32));
}

void KxArrayEx::setLength(u32 length) {
    if (length > MAX_LENGTH) return;
    if (mAutoDelete && length < mLength) {
        for (u32 index = mLength; index-- > length;) {
            KxObject* element = mpArray[index];
            mpArray[index] = nullptr;
            kxDelete(element, KX_DELETE_FREE);
        }
    } else if (length > mLength && mCreateOnGrow && mElementClass.getDTIRecord() != nullptr) {
        createElements(length);
    }
    resize(length);
}

// push grows a full buffer by GROWTH entries; an instance that cannot be
// made stays a null entry.
void KxArrayEx::createElements(u32 length) {
    const KxDTI* record = mElementClass.getDTIRecord();
    while (mLength < length) {
        KxObject* element = record->newInstance();
        if (!push(element)) {
            kxDelete(element, KX_DELETE_FREE);
            return;
        }
    }
}

const char* KxArrayEx::getArrayDTIName() const {
    const KxObject* first = mLength != 0 ? mpArray[0] : nullptr;
    return first != nullptr ? getClassName(first->getDTI()) : "";
}

void KxArrayEx::setElement(KxObject* object, u32 index) {
    if (index < mLength) {
        mpArray[index] = object;
    }
}

KxObject* KxArrayEx::getElement(u32 index) const { return index < mLength ? mpArray[index] : nullptr; }

void KxArrayEx::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&KxArrayEx::isAutoDelete, &KxArrayEx::setAutoDelete>(this, "mAutoDelete",
                                                                                     KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&KxArrayEx::getLength, &KxArrayEx::setLength>(this, "mLength", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&KxArrayEx::getArrayDTIName>(this, "ArrayDTI", KX_PROP_TYPE_STRING,
                                                               KX_PROP_READONLY));
    list.add(KxProperty::arrayAccessor<&KxArrayEx::getElement, &KxArrayEx::setElement, &KxArrayEx::getLength,
                                       &KxArrayEx::setLength>(this, "mpArray", KX_PROP_TYPE_CLASSREF));
}

}  // namespace KxCollisionUtil
