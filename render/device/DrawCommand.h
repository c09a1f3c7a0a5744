#pragma once
// The plain records a frame is replayed from: sort items, command records
// and the four kinds of state record they point to, all in frame memory
// (or a command cache). Every record starts, where it is a command, with
// the command word: serial in bits 0-14, skip flag in bit 15, kind in bits
// 16-19, state-log position in bits 20-31.
#include "platform/types.h"

struct KxShaderProgram;

namespace nDraw {

class RenderTargetView;
class DepthStencilView;
class BlendState;
class DepthStencilState;
class RasterizerState;
class VertexBuffer;
class IndexBuffer;
class Texture;
class Query;

enum CommandKind : u32 {
    kCommandDraw = 0,
    kCommandDrawIndexed = 1,
    kCommandDrawInstanced = 2,
    kCommandDrawIndexedInstanced = 3,
    kCommandClear = 4,
    kCommandCopy = 5,
    kCommandBranch = 6,
    kCommandQuery = 7,
    kCommandPlaceholder = 10,
    kCommandDispatch = 14,
};

inline u32 makeCommandWord(u32 kind, u32 serial = 0, u32 logPosition = 0) {
    return (serial & 0x7FFF) | ((kind & 0xF) << 16) | ((logPosition & 0xFFF) << 20);
}
inline u32 commandKindOf(u32 word) { return (word >> 16) & 0xF; }
inline u32 commandSerialOf(u32 word) { return word & 0x7FFF; }
inline constexpr u32 kCommandSkip = 0x8000;
inline bool isDrawCommandKind(u32 kind) { return kind <= kCommandDrawIndexedInstanced; }
// The bytes a draw command of kinds 0-3 takes (kind 0 has two arguments).
inline constexpr u32 kDrawCommandBytes[4] = {48, 64, 64, 64};

struct SortItem {
    // Bits 27-31 scene-target index, bits 0-26 priority.
    u32 mKey;
    const void* mpCommand;
};

struct RenderTargetState {
    // Target flags: bits 0-2 colour-target count; bit 9 the half-resolution
    // viewport and scissor.
    static constexpr u32 FLAG_HALF_RESOLUTION = 0x200;

    RenderTargetView* mpColour[4];
    DepthStencilView* mpDepth;
    u32 mFlags;
    s32 mViewports[4][4];  // left, top, right, bottom
    u32 mViewportCount;
    s32 mHalfViewport[4];
    s32 mScissors[4][4];
    u32 mScissorCount;
    s32 mHalfScissor[4];
    u16 mWidth;
    u16 mHeight;

    u32 getColourCount() const { return mFlags & 7; }
};
static_assert(sizeof(RenderTargetState) == 216);

struct FixedState {
    static constexpr u32 RASTER_MIRRORED = 0x100;

    u8 mBlendFactor[4];
    // Bits 0-7 stencil reference; bit 8 the mirrored rasterizer state.
    u32 mRasterWord;
    BlendState* mpBlend;
    DepthStencilState* mpDepthStencil;
    RasterizerState* mpRasterizer;
};
static_assert(sizeof(FixedState) == 32);

struct VertexBinding {
    VertexBuffer* mpStreams[4];
    u8 mStrides[4];
    u32 mOffsets[4];
    u8 mStreamFlags[4];
    IndexBuffer* mpIndices;
    u64 mCarried;
};
static_assert(sizeof(VertexBinding) == 72);

// Followed by one pointer per value the program binds, in its object order.
struct ShaderBinding {
    // Bits 21-28 the primitive topology code.
    u32 mDrawState;
    u32 mPass;
    const KxShaderProgram* mpProgram;

    const void* const* values() const { return reinterpret_cast<const void* const*>(this + 1); }
    const void** values() { return reinterpret_cast<const void**>(this + 1); }
    u32 getTopologyCode() const { return (mDrawState >> 21) & 0xFF; }
    static u32 topologyWord(u32 code) { return (code & 0xFF) << 21; }
};
static_assert(sizeof(ShaderBinding) == 16);

// Kinds 0-3 and 14.
struct DrawCommand {
    u32 mWord;
    u32 mArgument;
    const RenderTargetState* mpTargets;
    const FixedState* mpFixed;
    const ShaderBinding* mpShader;
    const VertexBinding* mpVertices;
    // Kind 0: vertex count, first vertex. Kind 1: index count, first index,
    // base vertex. Kind 2: vertices per instance, first vertex, instance
    // count, first instance. Kind 3: indices per instance, first index,
    // base vertex, instance count, first instance. Kind 14: x, y, z.
    u32 mArgs[5];
};

struct ClearCommand {
    static constexpr u32 CLEAR_DEPTH = 0x10;
    static constexpr u32 CLEAR_STENCIL = 0x20;

    u32 mWord;
    // Bits 0-3 colour targets, bit 4 depth, bit 5 stencil.
    u32 mFlags;
    f32 mDepth;
    u32 mStencil;
    f32 mColour[4];
    const DrawCommand* mpFallback;
};

struct CopyCommand {
    u32 mWord;
    u32 mArgument;
    Texture* mpDestination;
    u32 mDestinationSubresource;
    // 0-3 a colour target, 4 or more the depth target.
    u32 mSource;
    s32 mSourceRect[4];
    s32 mDestinationX;
    s32 mDestinationY;
    const DrawCommand* mpPreceding;
};

struct BranchCommand {
    u32 mWord;
    u32 mArgument;
    const char* mpName;
    const SortItem* mpItems;
    u32 mItemCount;
};

struct QueryCommand {
    static constexpr u32 QUERY_BEGIN = 0;
    static constexpr u32 QUERY_END = 2;

    u32 mWord;
    u32 mSubKind;
    Query* mpQuery;
};

}  // namespace nDraw
