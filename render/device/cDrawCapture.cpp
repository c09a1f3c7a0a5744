// Capturing a context's draws into a command cache and replaying one.
#include <algorithm>

#include "render/device/DrawCommandCache.h"
#include "render/device/cDraw.h"

void cDraw::beginCapture() {
    mRecordFlags |= REC_CAPTURING;
    mState.mContextFlags &= ~CTX_NO_SHADER;
    mCaptureStart = mTagNum;
    mSerial = 0;
}

nDraw::CommandCache* cDraw::endCapture(u32* count) {
    mRecordFlags &= ~REC_CAPTURING;
    const u32 start = std::min(mCaptureStart, mTagNum);
    const u32 captured = mTagNum - start;
    mTagNum = start;
    if (count != nullptr) *count = captured;
    if (captured == 0 || (mState.mContextFlags & CTX_NO_SHADER) != 0 || mpItems == nullptr) return nullptr;
    // The items stay readable where they were until the next item is added.
    nDraw::CommandCache* cache = nDraw::allocate<nDraw::CommandCache>(mpItems + start, captured, mpStore->mSlots);
    if (cache != nullptr && !cache->isBuilt()) {
        cache->release();
        cache = nullptr;
    }
    return cache;
}

bool cDraw::replayCache(nDraw::CommandCache* cache) { return cache != nullptr && cache->replay(*this); }
