#include "app/resource/cResource.h"

#include <cstring>

#include "core/io/KxFileInfo.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cResource, KxObject, KxDTI::ABSTRACT);

cResource::cResource() = default;

cResource::~cResource() { mMarker = 0; }

void cResource::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&cResource::getPathText>(this, "mPath", KX_PROP_TYPE_CSTRING, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mID", KX_PROP_TYPE_U64, &mID));
    list.add(KxProperty::field(this, "mRefCount", KX_PROP_TYPE_S32, &mRefCount));
    list.add(KxProperty::field(this, "mSize", KX_PROP_TYPE_U32, &mSize));
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U32, &mAttr));
    list.add(KxProperty::accessor<&cResource::getTagValue, &cResource::setTagValue>(this, "mTag", KX_PROP_TYPE_U32));
    list.add(
        KxProperty::accessor<&cResource::getStateValue, &cResource::setStateValue>(this, "mState", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cResource::getQualityValue, &cResource::setQualityValue>(this, "mQuality",
                                                                                            KX_PROP_TYPE_U32));
}

void cResource::getFileTime(s64* out, const char* path) {
    *out = 0;
    KxFile::FileInfo info;
    if (path == nullptr || !info.find(path)) return;
    *out = (mAttr & ATTR_NATIVE) != 0 ? info.mCreation : info.mLastWrite;
}

const char* cResource::getExtension() { return ""; }
bool cResource::saveAlternate(KxStream&) { return false; }
bool cResource::createEmpty() { return false; }
bool cResource::postLoad() { return true; }
bool cResource::load(KxStream&) { return false; }
bool cResource::save(KxStream&) { return false; }
bool cResource::convertWrite(KxStream& stream, u32 value) { return convertWrite(stream, 0, value); }
bool cResource::convertWrite(KxStream&, u32, u32) { return false; }
void cResource::unload() {}

void cResource::updateStateWord(u32 keepMask, u32 bits) {
    u32 word = mStateWord.load();
    while (!mStateWord.compare_exchange_weak(word, (word & keepMask) | bits)) {
    }
}

void cResource::setState(u32 state) { updateStateWord(~0xFFu, state & 0xFF); }
void cResource::addState(u32 bits) { updateStateWord(~0u, bits & 0xFF); }
void cResource::setQuality(u32 quality) { updateStateWord(~0x700u, (quality & 0x7) << 8); }
void cResource::setTag(u32 tag) { updateStateWord(0x7FFu, tag << 11); }

void cResource::setPath(const char* path) {
    std::strncpy(mPath, path != nullptr ? path : "", PATH_SIZE - 1);
    mPath[PATH_SIZE - 1] = '\0';
}
