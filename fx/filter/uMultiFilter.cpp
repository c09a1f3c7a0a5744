#include "fx/filter/uMultiFilter.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uMultiFilter, uFilter, KxDTI::ABSTRACT | KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiBlurFilter, uMultiFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiColorCorrectFilter, uMultiFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiGodRaysFilter, uMultiFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiBloomFilter, uMultiFilter, KxDTI::HIDDEN);

uMultiFilter::~uMultiFilter() { releaseEntries(); }

void uMultiFilter::releaseEntries() {
    sResource* resources = sResource::getInstance();
    for (Entry& entry : mEntries) {
        if (entry.mpExtra != nullptr && resources != nullptr) resources->release(entry.mpExtra);
    }
    mEntries.clear();
}

void uMultiFilter::setCapacity(u32 n) {
    if (n == mCapacity) return;
    releaseEntries();
    mEntries.shrink_to_fit();
    mEntries.reserve(n);
    mCapacity = u32(mEntries.capacity() >= n ? n : 0);
}

bool uMultiFilter::addRequest(const Request& request, cResource*) {
    if (mEntries.size() >= mCapacity) return false;
    mEntries.push_back({request, nullptr});
    return true;
}

bool uMultiBlurFilter::addRequest(const Request& request, cResource* extra) {
    if (!uMultiFilter::addRequest(request)) return false;
    if (extra != nullptr) {
        if (sResource* resources = sResource::getInstance()) {
            resources->addRef(extra);
            mEntries.back().mpExtra = extra;
        }
    }
    return true;
}
