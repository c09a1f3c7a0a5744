#include "world/metaset/rMetaSet.h"

#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "core/container/KxArray.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rMetaSet, cResource, 0);

rMetaSet::rMetaSet() { mAttr = ATTR_META_SET; }

KxObject* rMetaSet::newObjectOf(u32 classId) {
    const KxDTI* record = KxDTI::findById(classId);
    return record != nullptr ? record->newInstance() : nullptr;
}

void rMetaSet::addToUnits(KxObject* object, u32 line) {
    sUnit* units = sUnit::getInstance();
    if (object != nullptr && units != nullptr && object->isKindOf(&cUnit::DTI)) {
        units->addUnit(line, static_cast<cUnit*>(object), 0);
    }
}

void rMetaSet::createObjects(KxArray& out) {
    out.reserve(out.getLength() + getRecordNum());
    const u32 first = out.getLength();
    for (const Record& record : mRecords) out.push(record.mAutoCreation ? newObjectOf(record.mDTI) : nullptr);
    for (u32 i = 0; i < getRecordNum(); ++i) addToUnits(out.get(first + i), mRecords[i].mMoveLine);
}
