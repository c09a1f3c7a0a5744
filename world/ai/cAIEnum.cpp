#include "world/ai/cAIEnum.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nAI::EnumObject, KxObject, 0);
KX_DEFINE_CLASS(nAI::EnumProp, KxObject, 0);
KX_DEFINE_CLASS(nAI::LocalPropertyList, KxObject, 0);
KX_DEFINE_CLASS(cAIDEnum, cAIObject, 0);

namespace nAI {

const EnumObject::Entry* EnumObject::getEnumList(u32* count) const {
    if (count != nullptr) *count = 0;
    return nullptr;
}

void EnumProp::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_S32, &mValue));
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName));
    list.add(KxProperty::field(this, "mEnumName", KX_PROP_TYPE_STRING, &mEnumName));
}

void EnumProp::resolve() {
    mValue = 0;
    const KxDTI* record = KxObject::DTI.findByName(mEnumName.text());
    if (record == nullptr) return;
    KxObject* made = record->newInstance();
    if (made == nullptr) return;
    if (!made->isKindOf(&EnumObject::DTI)) {
        kxDelete(made);
        return;
    }
    u32 count = 0;
    const EnumObject::Entry* entries = static_cast<EnumObject*>(made)->getEnumList(&count);
    for (u32 i = 0; entries != nullptr && i < count; ++i) {
        if (entries[i].mpName != nullptr && std::strcmp(entries[i].mpName, mName.text()) == 0) {
            mValue = entries[i].mValue;
            break;
        }
    }
    kxDelete(made);
}

void resolveEnumProps(KxObject& object) {
    KxPropertyList list;
    object.buildPropertyList(list);
    for (KxProperty* property = list.first(); property != nullptr; property = property->mNext) {
        const u16 type = property->getType();
        if (type != KX_PROP_TYPE_CLASS && type != KX_PROP_TYPE_CLASSREF) continue;
        KxObject* held = property->getObject();
        if (held != nullptr && held->getDTI() == &EnumProp::DTI) static_cast<EnumProp*>(held)->resolve();
    }
}

void LocalPropertyList::allocate(u32 count) { mProperties.assign(count, KxProperty()); }

}  // namespace nAI

void cAIDEnum::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mElementName", KX_PROP_TYPE_STRING, &mElementName));
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
}
