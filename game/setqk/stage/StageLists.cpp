#include "game/setqk/stage/StageLists.h"

#include <unordered_set>
#include <vector>

#include "core/container/KxArray.h"
#include "core/object/KxDTI.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"

namespace nQK {

namespace {

bool liesInside(const KxObject* object, const KxObject* owner) {
    const auto* begin = reinterpret_cast<const u8*>(owner);
    const auto* at = reinterpret_cast<const u8*>(object);
    return at >= begin && at < begin + owner->getDTI()->getSize();
}

}  // namespace

void claimStageLists(KxObject* owner, StageList* lists, u32 count) {
    std::unordered_set<const KxObject*> kept;
    std::unordered_set<KxObject*> dropped;
    for (u32 l = 0; l < count; ++l) {
        KxArray& list = *lists[l].list;
        list.setAutoDelete(true);
        KxObject** elements = list.data();
        for (u32 i = 0; i < list.getLength(); ++i) {
            KxObject* element = elements[i];
            const bool fits = element != nullptr && !liesInside(element, owner) &&
                              element->isKindOf(lists[l].kind) && kept.insert(element).second;
            if (fits) continue;
            if (element != nullptr) dropped.insert(element);
            elements[i] = lists[l].kind->newInstance();
        }
    }
    for (KxObject* object : dropped) {
        if (kept.count(object) == 0 && !liesInside(object, owner)) kxDelete(object);
    }
}

void emptyStageList(KxArray& list) {
    list.deleteAll(true);
    list.resize(0);
}

void addStageBoolTable(KxObject* owner, KxPropertyList& list, bool* elements, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        list.add(KxProperty::field(owner, StageObjectFile::elementName(i), KX_PROP_TYPE_BOOL, &elements[i]));
    }
}

}  // namespace nQK
