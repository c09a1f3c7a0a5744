#include "render/device/cDraw.h"

void cDraw::forkContexts(const cDraw& source, cDraw* contexts, u32 count) {
    for (u32 k = 0; k < count; ++k) {
        cDraw& context = contexts[k];
        context.mViewIndex = source.mViewIndex;
        context.mPassMask = source.mPassMask;
        context.mModeFilter = source.mModeFilter;
        context.mThreadIndex = k;
        context.mRecords.clear();
    }
}

void cDraw::joinContexts(cDraw& target, cDraw* contexts, u32 count) {
    for (u32 k = 0; k < count; ++k) {
        target.mRecords.insert(target.mRecords.end(), contexts[k].mRecords.begin(), contexts[k].mRecords.end());
    }
}
