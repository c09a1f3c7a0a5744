#include "fx/grass/cGrassParamBinder.h"

#include <cstring>

#include "app/unit/cUnit.h"
#include "core/property/KxPropertyList.h"

namespace {

// Appends the properties of every object the list's class properties hold,
// level by level, down to MAX_DEPTH levels below the unit.
void flattenNested(KxPropertyList& list) {
    u32 levelEnd = list.count();
    u32 depth = 0;
    u32 index = 0;
    for (KxProperty* entry = list.first(); entry != nullptr; entry = entry->mNext, ++index) {
        if (index == levelEnd) {
            ++depth;
            levelEnd = list.count();
        }
        if (depth >= cGrassParamBinder::MAX_DEPTH || entry->getType() != KX_PROP_TYPE_CLASS) continue;
        if (KxObject* object = entry->getObject()) object->buildPropertyList(list);
    }
}

bool isBindable(const KxProperty& property) {
    return property.getType() == KX_PROP_TYPE_F32 && (property.mAttr & (KX_PROP_READONLY | KX_PROP_EVENT_MARK)) == 0;
}

}  // namespace

void cGrassParamBinder::bind(cUnit* unit, rGrassWind* resource) {
    if (unit == nullptr || resource == nullptr) return;
    mBindNum = 0;
    bool used[MAX_SETS] = {};
    const u32 sets = resource->getParamSetNum() < MAX_SETS ? resource->getParamSetNum() : MAX_SETS;
    KxPropertyList list;
    unit->buildPropertyList(list);
    flattenNested(list);
    for (KxProperty* entry = list.first(); entry != nullptr && mBindNum < MAX_BINDINGS; entry = entry->mNext) {
        if (!isBindable(*entry)) continue;
        for (u32 i = 0; i < sets && mBindNum < MAX_BINDINGS; ++i) {
            const rGrassWind::cParamSet* set = resource->getParamSet(i);
            if (used[i] || set == nullptr || std::strcmp(set->mName.text(), entry->mName) != 0) continue;
            used[i] = true;
            Binding& binding = mBindings[mBindNum++];
            binding.mProperty = *entry;
            binding.mProperty.mNext = binding.mProperty.mPrev = nullptr;
            binding.mpSet = set;
        }
    }
    mpResource = resource;
    mpUnit = unit;
}

void cGrassParamBinder::update(f32 delta) {
    if (mpResource == nullptr || mpUnit == nullptr) return;
    const f32 last = f32(mpResource->mMaxFrame);
    if (mPlayTime < last) mPlayTime += delta;
    for (u32 i = 0; i < mBindNum; ++i) mBindings[i].mProperty.setF32(mBindings[i].mpSet->evaluate(mPlayTime));
    if (mPlayTime < last) return;
    if (mpResource->mAutoDeath) mpUnit->requestDelete();
    if (mpResource->mLoop) mPlayTime = 0.0f;
}
