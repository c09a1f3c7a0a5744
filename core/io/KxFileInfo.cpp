#include "core/io/KxFileInfo.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxPath.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "platform/fs/EntryInfo.h"

KX_DEFINE_CLASS(KxFile::FileInfo, KxObject, 0);

namespace {

u32 attributesOf(u32 hostAttributes) {
    u32 attributes = 0;
    if (hostAttributes & nFs::kAttributeDirectory) attributes |= KX_FILE_ATTR_DIRECTORY;
    if (hostAttributes & nFs::kAttributeHidden) attributes |= KX_FILE_ATTR_HIDDEN;
    if (hostAttributes & nFs::kAttributeNormal) attributes |= KX_FILE_ATTR_NORMAL;
    if (hostAttributes & nFs::kAttributeReadOnly) attributes |= KX_FILE_ATTR_READONLY;
    return attributes;
}

}  // namespace

void KxFile::FileInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName));
    list.add(KxProperty::field(this, "mSize", KX_PROP_TYPE_U64, &mSize));
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U32, &mAttr));
    list.add(KxProperty::accessor<&FileInfo::getType, &FileInfo::setType>(this, "Type", KX_PROP_TYPE_CSTRING));
    list.add(KxProperty::field(this, "mCreation", KX_PROP_TYPE_TIME, &mCreation));
    list.add(KxProperty::field(this, "mLastAccess", KX_PROP_TYPE_TIME, &mLastAccess));
    list.add(KxProperty::field(this, "mLastWrite", KX_PROP_TYPE_TIME, &mLastWrite));
}

bool KxFile::FileInfo::find(const char* pattern) {
    nFs::EntryInfo entry;
    bool found = false;
    if (pattern != nullptr) {
        char screened[KX_PATH_SIZE];
        kxScreenPath(screened, pattern);
        found = mSearch.first(screened, entry);
    } else {
        found = mSearch.next(entry);
    }
    mLastError = mSearch.lastError();
    kxSetFileLastError(mLastError);
    if (!found) {
        return false;
    }
    mName = entry.name.c_str();
    mSize = entry.size;
    mAttr = attributesOf(entry.attributes);
    kxFileTimeToTime(&mCreation, entry.creation);
    kxFileTimeToTime(&mLastAccess, entry.lastAccess);
    kxFileTimeToTime(&mLastWrite, entry.lastWrite);
    return true;
}

const char* KxFile::FileInfo::getType() const {
    if (mAttr & KX_FILE_ATTR_DIRECTORY) {
        return "Folder";
    }
    const char* dot = std::strchr(mName.text(), '.');
    return dot != nullptr && dot != mName.text() ? dot + 1 : "";
}
