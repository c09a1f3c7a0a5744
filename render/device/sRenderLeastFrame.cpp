// The render system's least frame: the calls the main system makes once a
// frame, recording into draw contexts and presenting nothing.
#include <cstdio>
#include <cstring>

#include "app/main/KxCallTrace.h"
#include "app/unit/sToolBase.h"
#include "app/unit/sUnit.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/KxSyncPointScope.h"

namespace {
constexpr s32 kViewOverlay = 8;
constexpr s32 kViewCommon = 9;
}  // namespace

void sRender::beginFrame() {
    kxTraceCall("sRender", "beginFrame");
    s32 scope = 0;
    syncPointScopeEnter(scope, SYNC_RING_BEGIN_FRAME);
    mFrameOnRenderThread = mParallelRendering;
    syncPointScopeLeave(scope);
}

void sRender::drawFrame() {
    kxTraceCall("sRender", "drawFrame");
    if (sUnit* units = sUnit::getInstance()) {
        kxTraceCall("sUnit", "updateDrawCommandCache");
        units->updateDrawCommandCache();
        cDraw common;
        common.mViewIndex = kViewCommon;
        kxTraceCall("sUnit", "draw common");
        units->draw(common);
        cDraw overlay;
        overlay.mViewIndex = kViewOverlay;
        kxTraceCall("sUnit", "draw overlay");
        units->draw(overlay);
    }
    if (sToolBase* tool = sToolBase::getInstance()) {
        cDraw systemMenu;
        kxTraceCall("primitive", "beginContexts");
        primitiveBeginContexts(systemMenu, nullptr, 0);
        kxTraceCall("sToolBase", "drawSystemMenu");
        tool->drawSystemMenu(systemMenu);
        kxTraceCall("primitive", "endContexts");
        primitiveEndContexts(systemMenu, nullptr, 0);
    }
}

void sRender::endFrame() { kxTraceCall("sRender", "endFrame"); }

void sRender::flushFrame() {
    kxTraceCall("sRender", "flushFrame");
    deleteDeferred();
}

const sRender::DisplayMode* sRender::findDisplayMode(const char* name) const {
    if (name == nullptr) return nullptr;
    for (u32 i = 0; i < mResolutionNum; ++i) {
        if (std::strcmp(mDisplayModes[i].mpName, name) == 0) return &mDisplayModes[i];
    }
    return nullptr;
}

void sRender::setResolutionList(const u32 (*sizes)[2], u32 count) {
    if (count > RESOLUTION_MAX) count = RESOLUTION_MAX;
    for (u32 i = 0; i < count; ++i) {
        std::snprintf(mResolutionNames[i], sizeof(mResolutionNames[i]), "%ux%u", sizes[i][0], sizes[i][1]);
        mResolutions[i] = Resolution{mResolutionNames[i], s32(i)};
        mDisplayModes[i] = DisplayMode{mResolutionNames[i], sizes[i][0], sizes[i][1]};
    }
    mResolutions[count] = Resolution{nullptr, 0};
    mResolutionNum = count;
}
