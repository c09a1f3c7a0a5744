#include "game/setqk/unit/uArchiveLoader.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageResourceRef.h"

KX_DEFINE_CLASS(uArchiveLoader, uAppUnit, 0);

uArchiveLoader::~uArchiveLoader() { nQK::holdStageResource(mprArchive, nullptr); }

void uArchiveLoader::setArchive(cResource* archive) {
    if (archive != nullptr) nQK::holdStageResource(mprArchive, archive);
}

void uArchiveLoader::buildPropertyList(KxPropertyList& list) {
    using T = uArchiveLoader;
    KxProperty archive;
    list.add(KxProperty::initCustom<&T::getArchive, &T::setArchive>(archive, this, "mprArchive", "resource", 0));
    cUnit::buildPropertyList(list);
}
