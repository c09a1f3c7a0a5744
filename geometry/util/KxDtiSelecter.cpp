#include "geometry/util/KxDtiSelecter.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/util/KxClassLookup.h"

KX_DEFINE_CLASS(KxDtiSelecter, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxDtiSelecterIntermediate, KxDtiSelecter, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxDtiSelecter, KxCollisionUtil::KxDtiSelecterIntermediate, 0);

const char* KxDtiSelecter::getEditDtiName() const { return mpDti != nullptr ? KxCollisionUtil::getClassName(mpDti) : "-"; }

void KxDtiSelecter::setEditDtiName(const KxString& name) { setDTI(KxCollisionUtil::findClassByName(name)); }

u32 KxDtiSelecter::getDtiID() const { return KxCollisionUtil::getClassId(mpDti); }

void KxDtiSelecter::setDtiID(u32 id) { setDTI(KxCollisionUtil::findClassById(id)); }

void KxDtiSelecter::setDTI(KxDTI* record) { mpDti = record; }

void KxDtiSelecter::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&KxDtiSelecter::getDtiID, &KxDtiSelecter::setDtiID>(this, "DtiDropDownList",
                                                                                      KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&KxDtiSelecter::getEditDtiName, &KxDtiSelecter::setEditDtiName>(
        this, "EditDtiName", KX_PROP_TYPE_STRING));
    list.add(KxProperty::accessor<&KxDtiSelecter::getDtiID, &KxDtiSelecter::setDtiID>(this, "EditDtiID",
                                                                                      KX_PROP_TYPE_U32));
}
