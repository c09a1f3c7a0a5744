// The command executor: replays a frame's sorted items on the device
// context, descending into branches, joining indexed strip draws, with
// clears, copies and resolves, queries and dispatches, and leaves the
// context cleared.
#include "platform/gpu/Context.h"
#include "render/device/DrawCommand.h"
#include "render/device/DrawStateCache.h"
#include "render/device/sRender.h"
#include "render/objects/DrawQuery.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

namespace {

using namespace nDraw;

constexpr u32 kRangeDepth = 16;

// Strips repeat the cut index between two runs, so the one index a join
// draws in between is harmless there; lists would gain a triangle.
bool isStripTopology(u32 code) { return code == 2 || code == 4; }

class CommandExecutor {
public:
    CommandExecutor(sRender& render, DeviceStateCache& cache) : mRender(render), mCache(cache) {}

    void run(const SortItem* items, u32 count) {
        push(items, count, "Frame");
        while (const void* command = next()) execute(command);
        flushPending();
        withContext([](nGpu::Context& context) { context.clearState(); });
    }

private:
    struct Range {
        const SortItem* mpCursor;
        const SortItem* mpEnd;
        const char* mpName;
    };

    template <class Call>
    static void withContext(Call call) {
        ContextLock lock;
        if (nGpu::Context* context = lock.lock()) call(*context);
    }

    void push(const SortItem* items, u32 count, const char* name) {
        if (mDepth >= kRangeDepth || (items == nullptr && count != 0)) return;
        mRanges[mDepth++] = Range{items, items + count, name};
    }

    // The next item's command, popping exhausted ranges; null at the end.
    const void* next() {
        while (mDepth > 0) {
            Range& top = mRanges[mDepth - 1];
            if (top.mpCursor != top.mpEnd) return (top.mpCursor++)->mpCommand;
            --mDepth;
        }
        return nullptr;
    }
    // The next item's command without consuming it.
    const void* peek() const {
        for (u32 depth = mDepth; depth > 0; --depth) {
            const Range& range = mRanges[depth - 1];
            if (range.mpCursor != range.mpEnd) return range.mpCursor->mpCommand;
        }
        return nullptr;
    }

    bool inFrame(const void* record) {
        if (record != nullptr && mRender.isReplayableMemory(record)) return true;
        // Counted for the tests that check it; the command is skipped.
        mRender.noteRecordFault();
        return false;
    }
    bool drawRecordsInFrame(const DrawCommand& draw, bool needsVertices) {
        return inFrame(draw.mpTargets) && inFrame(draw.mpShader) &&
               (!needsVertices || (inFrame(draw.mpFixed) && inFrame(draw.mpVertices)));
    }

    void execute(const void* command) {
        if (!inFrame(command)) return;
        const u32 kind = commandKindOf(*static_cast<const u32*>(command));
        if (mPending != nullptr && !joins(kind, command)) flushPending();
        switch (kind) {
        case kCommandDraw:
        case kCommandDrawIndexed:
        case kCommandDrawInstanced:
        case kCommandDrawIndexedInstanced:
            mClearedCount = 0;
            draw(*static_cast<const DrawCommand*>(command), kind);
            break;
        case kCommandClear: clear(*static_cast<const ClearCommand*>(command)); break;
        case kCommandCopy: copy(*static_cast<const CopyCommand*>(command)); break;
        case kCommandBranch: {
            const BranchCommand& branch = *static_cast<const BranchCommand*>(command);
            push(branch.mpItems, branch.mItemCount, branch.mpName);
            break;
        }
        case kCommandQuery: {
            const QueryCommand& query = *static_cast<const QueryCommand*>(command);
            if (query.mpQuery == nullptr) break;
            if (query.mSubKind != QueryCommand::QUERY_BEGIN) {
                query.mpQuery->end();
            } else {
                query.mpQuery->begin();
            }
            break;
        }
        case kCommandDispatch:
            mClearedCount = 0;
            dispatch(*static_cast<const DrawCommand*>(command));
            break;
        default: break;
        }
    }

    bool applyDrawState(const DrawCommand& draw) {
        mRender.applyRenderTargetState(mCache, draw.mpTargets);
        mRender.applyOutputMergerState(mCache, draw.mpFixed);
        mRender.applyVertexBinding(mCache, draw.mpVertices);
        return mRender.applyShaderBinding(mCache, draw.mpShader);
    }

    void draw(const DrawCommand& draw, u32 kind) {
        if (mPending != nullptr) return;  // joined the pending run
        if (!drawRecordsInFrame(draw, true) || !applyDrawState(draw)) return;
        const u32* a = draw.mArgs;
        switch (kind) {
        case kCommandDraw: withContext([a](nGpu::Context& c) { c.draw(a[0], a[1]); }); break;
        case kCommandDrawIndexed:
            if (mRender.mConnectDrawCall && isStripTopology(draw.mpShader->getTopologyCode())) {
                mPending = &draw;
                mPendingEnd = a[1] + a[0];
                break;
            }
            withContext([a](nGpu::Context& c) { c.drawIndexed(a[0], a[1], s32(a[2])); });
            break;
        case kCommandDrawInstanced: withContext([a](nGpu::Context& c) { c.drawInstanced(a[0], a[2], a[1], a[3]); }); break;
        default: withContext([a](nGpu::Context& c) { c.drawIndexedInstanced(a[0], a[3], a[1], s32(a[2]), a[4]); }); break;
        }
    }

    // Moves the pending run's end when `command` extends it.
    bool joins(u32 kind, const void* command) {
        if (kind != kCommandDrawIndexed) return false;
        const DrawCommand& draw = *static_cast<const DrawCommand*>(command);
        const DrawCommand& run = *mPending;
        if (draw.mpTargets != run.mpTargets || draw.mpFixed != run.mpFixed || draw.mpShader != run.mpShader ||
            draw.mpVertices != run.mpVertices || draw.mArgs[2] != run.mArgs[2] || draw.mArgs[1] != mPendingEnd + 1) {
            return false;
        }
        mPendingEnd = draw.mArgs[1] + draw.mArgs[0];
        return true;
    }

    void flushPending() {
        if (mPending == nullptr) return;
        const u32 first = mPending->mArgs[1];
        const u32 count = mPendingEnd - first;
        const s32 base = s32(mPending->mArgs[2]);
        mPending = nullptr;
        withContext([first, count, base](nGpu::Context& c) { c.drawIndexed(count, first, base); });
    }

    static bool coversTarget(const RenderTargetState& targets) {
        const bool half = (targets.mFlags & RenderTargetState::FLAG_HALF_RESOLUTION) != 0;
        const s32* rect = half ? targets.mHalfViewport : targets.mViewports[0];
        return rect[0] == 0 && rect[1] == 0 && rect[2] == s32(targets.mWidth) && rect[3] == s32(targets.mHeight);
    }

    void clear(const ClearCommand& clear) {
        const DrawCommand* quad = clear.mpFallback;
        if (!inFrame(quad) || !inFrame(quad->mpTargets)) return;
        const RenderTargetState& targets = *quad->mpTargets;
        if (!coversTarget(targets)) {
            mClearedCount = 0;
            draw(*quad, kCommandDraw);
            return;
        }
        for (u32 i = 0; i < targets.getColourCount() && i < 4; ++i) {
            const RenderTargetView* view = targets.mpColour[i];
            if ((clear.mFlags & (1u << i)) != 0 && view != nullptr && view->mpHandle != nullptr) {
                noteCleared(view, clear.mColour);
            }
        }
        withContext([&clear, &targets](nGpu::Context& c) {
            for (u32 i = 0; i < targets.getColourCount() && i < 4; ++i) {
                const RenderTargetView* view = targets.mpColour[i];
                if ((clear.mFlags & (1u << i)) != 0 && view != nullptr && view->mpHandle != nullptr) {
                    c.clearRenderTargetView(view->mpHandle, clear.mColour);
                }
            }
            const u32 depthFlags = (clear.mFlags >> 4) & 3;
            if (depthFlags != 0 && targets.mpDepth != nullptr && targets.mpDepth->mpHandle != nullptr) {
                c.clearDepthStencilView(targets.mpDepth->mpHandle, depthFlags, clear.mDepth, u8(clear.mStencil));
            }
        });
    }

    // Multisampled targets whose every sample still holds their last clear's
    // colour: nothing has been drawn since, as far as this replay can tell
    // (any draw or dispatch forgets them all). Resolving one gives that
    // colour, so the resolve becomes a clear of its destination; on the
    // software rasteriser a resolve costs a fifth of a menu frame.
    struct ClearedTarget {
        const RenderTargetView* mpView;
        f32 mColour[4];
    };
    static constexpr u32 kClearedTargetMax = 4;

    void noteCleared(const RenderTargetView* view, const f32 colour[4]) {
        const Texture* owner = view->mpOwner;
        if (owner == nullptr || (owner->getKind() != Texture::kKind2DMS && owner->getKind() != Texture::kKind2DMSArray)) {
            return;
        }
        u32 slot = 0;
        while (slot < mClearedCount && mCleared[slot].mpView != view) ++slot;
        if (slot == kClearedTargetMax) return;
        if (slot == mClearedCount) ++mClearedCount;
        mCleared[slot].mpView = view;
        std::copy(colour, colour + 4, mCleared[slot].mColour);
    }

    void forgetCleared(const Texture* texture) {
        u32 kept = 0;
        for (u32 i = 0; i < mClearedCount; ++i) {
            if (mCleared[i].mpView->mpOwner != texture) mCleared[kept++] = mCleared[i];
        }
        mClearedCount = kept;
    }

    // A resolve of a still-cleared target into a whole single-level texture
    // of the same format and size, done as a clear of its target view.
    bool resolveAsClear(const RenderTargetView& source, const Texture& destination, u32 subresource) {
        const ClearedTarget* cleared = nullptr;
        for (u32 i = 0; i < mClearedCount; ++i) {
            if (mCleared[i].mpView == &source) cleared = &mCleared[i];
        }
        if (cleared == nullptr || subresource != 0 || destination.getLevelCount() > 1 ||
            destination.getArrayCount() > 1 || destination.getGPUFormat() != source.mpOwner->getGPUFormat()) {
            return false;
        }
        const RenderTargetView* view = destination.getRenderTargetView(0);
        if (view == nullptr || view->mpHandle == nullptr || view->getWidth() != source.getWidth() ||
            view->getHeight() != source.getHeight() || view->isSRGB() != source.isSRGB()) {
            return false;
        }
        withContext([view, cleared](nGpu::Context& c) { c.clearRenderTargetView(view->mpHandle, cleared->mColour); });
        return true;
    }

    static bool sameCopy(const CopyCommand& a, const CopyCommand& b) {
        return a.mpDestination == b.mpDestination && a.mDestinationSubresource == b.mDestinationSubresource &&
               a.mSource == b.mSource && a.mDestinationX == b.mDestinationX && a.mDestinationY == b.mDestinationY &&
               a.mSourceRect[0] == b.mSourceRect[0] && a.mSourceRect[1] == b.mSourceRect[1] &&
               a.mSourceRect[2] == b.mSourceRect[2] && a.mSourceRect[3] == b.mSourceRect[3];
    }

    void copy(const CopyCommand& copy) {
        if (!inFrame(copy.mpPreceding) || !inFrame(copy.mpPreceding->mpTargets)) return;
        const RenderTargetState& targets = *copy.mpPreceding->mpTargets;
        mRender.applyRenderTargetState(mCache, &targets);
        // A repeat of this very copy (subresource included) is consumed.
        const void* following = peek();
        if (following != nullptr && mRender.isReplayableMemory(following) &&
            commandKindOf(*static_cast<const u32*>(following)) == kCommandCopy &&
            sameCopy(copy, *static_cast<const CopyCommand*>(following))) {
            next();
        }
        const Texture* destination = copy.mpDestination;
        if (destination == nullptr || destination->getHandle() == nullptr) return;
        forgetCleared(destination);
        if (copy.mSource >= 4) {
            const DepthStencilView* depth = targets.mpDepth;
            if (depth == nullptr || depth->mpOwner == nullptr || depth->mpOwner->getDepthStencil() == nullptr) return;
            withContext([&](nGpu::Context& c) {
                c.copySubresourceRegion(destination->getHandle(), copy.mDestinationSubresource, 0, 0, 0,
                                        depth->mpOwner->getDepthStencil(), depth->mSubresource, nullptr);
            });
            return;
        }
        const RenderTargetView* view = targets.mpColour[copy.mSource];
        if (view == nullptr || view->mpOwner == nullptr || view->mpOwner->getHandle() == nullptr) return;
        const Texture& source = *view->mpOwner;
        const bool multisampled = source.getKind() == Texture::kKind2DMS || source.getKind() == Texture::kKind2DMSArray;
        if (multisampled && resolveAsClear(*view, *destination, copy.mDestinationSubresource)) return;
        withContext([&](nGpu::Context& c) {
            if (multisampled) {
                c.resolveSubresource(destination->getHandle(), copy.mDestinationSubresource, source.getHandle(),
                                     view->mSubresource, destination->getGPUFormat());
                return;
            }
            nGpu::Box box;
            box.mLeft = u32(copy.mSourceRect[0]);
            box.mTop = u32(copy.mSourceRect[1]);
            box.mRight = u32(copy.mSourceRect[2]);
            box.mBottom = u32(copy.mSourceRect[3]);
            box.mFront = 0;
            box.mBack = 1;
            c.copySubresourceRegion(destination->getHandle(), copy.mDestinationSubresource, u32(copy.mDestinationX),
                                    u32(copy.mDestinationY), 0, source.getHandle(), view->mSubresource, &box);
        });
    }

    void dispatch(const DrawCommand& dispatch) {
        if (!drawRecordsInFrame(dispatch, false)) return;
        mRender.applyRenderTargetState(mCache, dispatch.mpTargets);
        if (!mRender.applyShaderBinding(mCache, dispatch.mpShader)) return;
        const u32* a = dispatch.mArgs;
        withContext([a](nGpu::Context& c) { c.dispatch(a[0], a[1], a[2]); });
    }

    sRender& mRender;
    DeviceStateCache& mCache;
    Range mRanges[kRangeDepth] = {};
    u32 mDepth = 0;
    const DrawCommand* mPending = nullptr;
    ClearedTarget mCleared[kClearedTargetMax] = {};
    u32 mClearedCount = 0;
    u32 mPendingEnd = 0;
};

}  // namespace

void sRender::setFrameItems(u32 parity, const nDraw::SortItem* items, u32 count) {
    mpFrameItems[parity & 1] = items;
    mFrameItemCount[parity & 1] = items != nullptr ? count : 0;
}

void sRender::executeCommands(u32 parity) {
    KxDeviceContextScope scope(*this);
    mExecutedCount.fetch_add(1);
    if (mpExecuteHook != nullptr) mpExecuteHook(mpExecuteUser, parity, mFrameCount);
    const nDraw::SortItem* items = mpFrameItems[parity & 1];
    if (items == nullptr || mpContext == nullptr) return;
    if (mpStateCache == nullptr) mpStateCache = new nDraw::DeviceStateCache;
    *mpStateCache = nDraw::DeviceStateCache{};
    CommandExecutor(*this, *mpStateCache).run(items, mFrameItemCount[parity & 1]);
}
