#include "physics/static/nScrGeometryParam.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nCollision::cScrGeometryParam, KxObject, 0);
KX_DEFINE_CLASS(nCollision::cScrGeometryGroupParam, KxObject, 0);

namespace nCollision {

void cScrGeometryParam::buildPropertyList(KxPropertyList& list) {
    static const char* const kNames[NAMED_WORDS] = {"属性       ", "ユーザ属性0", "ユーザ属性1", "ユーザ属性2",
                                                    "ユーザ属性3"};
    for (u32 i = 0; i < NAMED_WORDS; ++i) {
        list.add(KxProperty::field(this, kNames[i], KX_PROP_TYPE_U32, &mAttributeBlock[i]));
    }
}

void cScrGeometryGroupParam::buildPropertyList(KxPropertyList& list) {
    cScrCommonFilter::registProperties(&mFilter, list, "属性", "グループ", "グループインデックス");
}

}  // namespace nCollision
