#include "app/area/cArea.h"

#include <cctype>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(cArea, KxObject, KxDTI::ABSTRACT);

cArea::PlatformNameSource cArea::mpShaderPlatformSource = nullptr;

namespace {

// The archive class, found by name so that areas work whether or not it is
// built; null while its record creates nothing.
KxDTI* archiveClass() {
    KxDTI* record = cResource::DTI.findByName("rArchive");
    return record != nullptr && record->canCreate() ? record : nullptr;
}

}  // namespace

cArea::cArea() = default;

cArea::~cArea() { releaseShaderArchive(); }

void cArea::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mInit", KX_PROP_TYPE_BOOL, &mInit, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mRno", KX_PROP_TYPE_U32, &mRno, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mAreaPt", KX_PROP_TYPE_S32, &mAreaPt, KX_PROP_READONLY));
    KxProperty archive;
    list.add(KxProperty::initCustomField(archive, this, "mpShaderArchive", "resource", &mpShaderArchive, 0, 1));
}

bool cArea::requestShaderArchive(bool& none) {
    none = true;
    sResource* manager = sResource::getInstance();
    const PlatformNameSource platform = mpShaderPlatformSource;
    KxDTI* record = archiveClass();
    if (manager == nullptr || platform == nullptr || record == nullptr) return true;
    KxString path;
    path.format("sa\\%s\\%s", platform(), getAreaName());
    KxString file;
    manager->makeTypePath(file, record, path.text());
    if (file.isEmpty() || !kxFileExists(file.text())) return true;
    none = false;
    mpShaderArchive = manager->getResource(record, path.text(), sResource::OPTION_ASYNC);
    return mpShaderArchive != nullptr;
}

bool cArea::prepare() {
    if (mpShaderArchive == nullptr) {
        bool none = false;
        if (!requestShaderArchive(none)) return false;
        if (none) return true;
    }
    return (mpShaderArchive->getState() & (cResource::STATE_LOADED | cResource::STATE_FAILED)) != 0;
}

void cArea::start() {}

void cArea::update() {}

void cArea::finish() { releaseShaderArchive(); }

void cArea::releaseShaderArchive() {
    if (mpShaderArchive == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->release(mpShaderArchive);
    mpShaderArchive = nullptr;
}

KxDTI* cArea::getParentAreaDTI() { return &cArea::DTI; }

const char* cArea::getName() { return getDTI()->getName(); }

const char* cArea::getAreaName() {
    if (mAreaName.length() != 0) return mAreaName.text();
    const char* name = getName();
    if (name[0] == 'a' && std::isupper(static_cast<unsigned char>(name[1]))) ++name;
    char copy[AREA_NAME_MAX + 1];
    u32 length = 0;
    for (; length < AREA_NAME_MAX && name[length] != '\0'; ++length) {
        const char c = name[length];
        copy[length] = c == '<' || c == '>' ? '_' : c;
    }
    mAreaName = KxString(copy, length);
    return mAreaName.text();
}
