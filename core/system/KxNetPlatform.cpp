#include "core/system/KxNetPlatform.h"

KxNetPlatform* kxNetPlatform = nullptr;

namespace {

bool nameAt(const char* const* names, u32 count, u32 index, const char*& name) {
    if (names == nullptr || index >= count) {
        return false;
    }
    name = names[index];
    return true;
}

}  // namespace

void KxNetPlatform::setNameTable(const KxNetNameTable& table) { mNames = table; }

void KxNetPlatform::setNameValueTable(const KxNetNameValueTable& table) { mNameValues = table; }

bool KxNetPlatform::getName(u32 index, const char*& name) const {
    return nameAt(mNames.mpNames, mNames.mCount, index, name);
}

bool KxNetPlatform::getValueName(u32 index, const char*& name) const {
    return nameAt(mNameValues.mpNames, mNameValues.mCount, index, name);
}

u32 KxNetPlatform::getValue(u32 index) const {
    if (mNameValues.mpValues == nullptr || index >= mNameValues.mCount) {
        return 0;
    }
    return mNameValues.mpValues[index];
}
