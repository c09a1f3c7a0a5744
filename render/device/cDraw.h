#pragma once
// cDraw: the draw-command context. Every renderer records a frame through
// one: it holds the current draw state (targets, viewports, fixed-function
// states, shader key, the 4,096 parameter slots), writes command records,
// state records and sort items into frame memory, keeps a five-level stack
// of saved states and named branches, replays multi-pass materials from its
// state log, and carries one camera with its constant blocks and culls.
//
// The parameter slots, the saved levels and the state log live in one block
// the constructor allocates, so contexts can sit on the stack or inside
// other objects; nothing is allocated while recording.
#include <memory>
#include <vector>

#include "core/object/KxObject.h"
#include "render/device/DrawCommand.h"
#include "render/shader/cProgramMemo.h"
#include "render/shader/sShader2.h"

namespace nDraw {
class Scene;
class Material;
class Resource;
class Texture;
class Query;
class CommandCache;
}  // namespace nDraw

class cDraw : public KxObject {
    KX_DECLARE_CLASS(cDraw)

public:
    using Slot = sShader2::Slot;
    using SortItem = nDraw::SortItem;

    static constexpr u32 SLOT_NUM = 4096;
    static constexpr u32 STACK_DEPTH = 5;
    static constexpr u32 BRANCH_MAX = 256;
    static constexpr u32 STATE_LOG_MAX = 1024;
    static constexpr u32 SCENE_TARGET_NUM = 25;
    static constexpr u32 FRAME_ITEMS = 0x40000;
    static constexpr u32 COMMAND_PAGE = 4096;
    static constexpr u32 VERTEX_PAGE = 32768;
    static constexpr u32 INDEX_PAGE = 4096;

    // Recording flags.
    static constexpr u32 REC_HAS_SHADER = 0x8;
    static constexpr u32 REC_NO_SHADER = 0x10;
    static constexpr u32 REC_ONE_PASS = 0x20;
    static constexpr u32 REC_SUPPRESSED = 0x40;
    static constexpr u32 REC_LOGGING = 0x80;
    static constexpr u32 REC_CAPTURING = 0x100;
    // Context flags: bits 0-6 the occluder-set index.
    static constexpr u32 CTX_OCCLUDER_SET = 0x7F;
    static constexpr u32 CTX_SELECT_OCCLUDERS = 0x80;
    static constexpr u32 CTX_EXTRA_PASSES = 0x100;
    static constexpr u32 CTX_RANGE_SKIPPED = 0x800;
    static constexpr u32 CTX_NO_SHADER = 0x1000;
    // A caller limit was passed (stack depth, branch table, state log, sort
    // items, target count, scene-target index): the operation was dropped.
    static constexpr u32 CTX_LIMIT = 0x2000;
    // Draw-state word.
    static constexpr u32 DS_REBIND = 0x1;
    static constexpr u32 DS_RESOLVE = 0x2;
    static constexpr u32 DS_ALPHA_TO_COVERAGE = 0x4;
    static constexpr u32 DS_RESET = 0x80000;
    static constexpr u32 DS_ALPHA_TEST = 0x100000;
    // Raster word.
    static constexpr u32 RASTER_MIRRORED = 0x100;
    static constexpr u32 RASTER_REWRITE = 0x2000;
    // Target flags word: bits 0-2 count, bit 3 changed, bits 4-15 the flags given.
    static constexpr u32 TARGET_CHANGED = 0x8;
    // The flags given to setRenderTarget(s).
    static constexpr u32 TARGET_MAIN_PAIR = 0x1;
    static constexpr u32 TARGET_EXTRA_LIGHT = 0x2;
    static constexpr u32 TARGET_HALF = 0x20;
    static constexpr u32 TARGET_DUPLICATE = 0x40;

    // Slots the context writes itself.
    static constexpr u32 SLOT_VIEW = 377;
    static constexpr u32 SLOT_SCREEN = 378;
    static constexpr u32 SLOT_FRUSTUM = 380;
    static constexpr u32 SLOT_OPACITY = 386;

    struct Rect {
        s32 mLeft, mTop, mRight, mBottom;
        bool operator==(const Rect&) const = default;
    };

    // The state every push saves (the content of the state records and the
    // shader key, with the records that were written from them).
    struct FixedDrawState {
        nDraw::RenderTargetState mTargets;
        nDraw::FixedState mFixed;
        nDraw::VertexBinding mCallerBinding;
        u32 mCallerChanged;
        u32 mDrawState;
        u32 mPassWord;
        const KxShaderProgram* mpProgram;
        // Bits 0-4 scene-target index, bits 5-31 base priority.
        u32 mSceneWord;
        // 0-7 a camera viewport, 8 the overlay branch, 9 the common branch.
        u8 mViewportNumber;
        u8 mPassIndex;  // 255: none, used as 0
        u16 mPassMask;
        u32 mOutputEncoding;  // 4 bits per colour target
        // Bits 0-4 material selector, bits 5-31 priority offset.
        u32 mPriorityWord;
        f32 mOpacity;
        u64 mRegionKey;
        u8 mRangeOn;
        u32 mRangeFirst;
        u32 mRangeEnd;
        f32 mCameraPosition[3];
        // A hash of the camera's view, projection and viewport, set with the
        // camera: equal while the camera does not change (0: no camera set).
        u64 mViewKey;
        u32 mContextFlags;
        // What the light pass tests (PASS_LIGHT_SHADOWED, PASS_LIGHT).
        u32 mPassFlags;
        const nDraw::FixedState* mpFixedRecord;
        const nDraw::ShaderBinding* mpShaderRecord;
        const nDraw::VertexBinding* mpCallerRecord;
        const nDraw::RenderTargetState* mpTargetRecord;
        const nDraw::RenderTargetState* mpExtraTargets;
        const nDraw::FixedState* mpExtraFixed;
        const nDraw::ShaderBinding* mpExtraShader;
        const nDraw::RenderTargetState* mpCopyTargets;
        const nDraw::FixedState* mpCopyFixed;
        const nDraw::ShaderBinding* mpCopyShader;
        u32 mLayouts[4];
        u32 mTechnique;
        u32 mFallback;
        // The float shader parameter of the shader key, as its 32-bit pattern.
        u32 mShaderParameter;
        nDraw::Scene* mpScene;
        nDraw::RenderTargetView* mpMainColour;
        nDraw::DepthStencilView* mpMainDepth;
    };

    // Words of the view-constant block (slot 377).
    struct ViewConstants {
        f32 mViewProjection[16];
        f32 mPosition[3];
        f32 mNearClip;
        f32 mDirection[3];
        f32 mTargetDistance;
        f32 mLogDepth;
        f32 mInverseLogDepth;
        f32 mSpare[2];
        f32 mView[16];
        f32 mInverseView[16];
        f32 mProjection[16];
        f32 mInverseProjection[16];
        f32 mInverseViewProjection[16];
    };
    static_assert(sizeof(ViewConstants) == 108 * 4);

    cDraw();
    ~cDraw() override;
    cDraw(const cDraw&) = delete;
    cDraw& operator=(const cDraw&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // ---- Memory pages ----
    bool newCommandPage(u32 size);
    bool newVertexPage(u32 size);
    // `bytes` of command memory from the page, 16-byte units; null when
    // frame memory cannot supply a page.
    void* allocCommand(u32 bytes);

    // ---- Frame start ----
    void resetFrame();
    void beginFrame(SortItem* items, u32 count);

    // ---- Parameter slots ----
    const Slot& getSlot(u32 slot) const { return mpStore->mSlots[slot & 0xFFF]; }
    // Sets a slot's value and identity word through the state cache.
    void setSlot(u32 slot, const void* value, u32 word);
    // Binds slot `slot` to the shader system's default of slot `source`.
    void bindDefault(u32 slot, u32 source);
    // Binds a device object: stamped, identity word its mCRC with the slot's hash bits.
    void bindObject(u32 slot, nDraw::Resource* object);
    // A new constant block for `slot` whose first `count` words are copied
    // from `words`; the rest come from the slot's current block, or from the
    // descriptor's defaults when `fromDefaults` is set.
    void setConstants(u32 slot, const void* words, u32 count, bool fromDefaults = false);
    // A new block for `slot` of at least `count` words seeded as setConstants
    // seeds it, pointed at and handed back for the caller to fill the words
    // it writes; null without command memory.
    f32* writeConstants(u32 slot, u32 count);
    // Points `slot` at a block writeConstants gave back earlier in this
    // frame: a later draw that binds the same words writes no copy.
    void bindConstants(u32 slot, const f32* block) { pointSlotAt(slot, block); }
    // Puts the whole default entry of `slot` back without logging the change.
    void resetSlot(u32 slot);
    // The shader system's default value of `slot` (null without a package).
    const void* getDefault(u32 slot) const { return defaultValue(slot); }
    void setStreamLayout(u32 stream, u32 identity);
    u32 getStreamLayout(u32 stream) const { return mState.mLayouts[stream & 3]; }
    u32 getStateLogLength() const { return mLogNum; }
    // The identity of `slot` in the loaded package (0 without one).
    u32 identityOf(u32 slot) const;

    // ---- State stack ----
    // A full push saves every slot, a partial one the camera slots; the
    // pop gives back what its level's push saved (`full` names the pair).
    bool pushState(bool full);
    bool popState(bool full);
    u32 getStackDepth() const { return mDepth; }

    // ---- Targets and viewports ----
    void setRenderTarget(nDraw::RenderTargetView* colour, nDraw::DepthStencilView* depth, u32 flags);
    void setRenderTargets(u32 count, nDraw::RenderTargetView* const* colours, nDraw::DepthStencilView* depth, u32 flags);
    void setSceneTarget(u32 index, bool force);
    void setScene(nDraw::Scene* scene) { mState.mpScene = scene; }
    nDraw::Scene* getScene() const { return mState.mpScene; }
    u32 getSceneTargetIndex() const { return mState.mSceneWord & 31; }
    void setViewport(const Rect& rect);
    void setViewports(u32 count, const Rect* rects);
    // The viewport draws go to: viewport 0, or its half-resolution copy
    // while the targets are of half resolution.
    Rect getViewport() const { return currentViewport(); }
    void setOpacity(f32 value);
    // Scissor rectangle 0 with its half-resolution copy; rectangles 1-3 become `rest`.
    void setScissorRects(const Rect& rect, const Rect& rest) {
        nDraw::RenderTargetState& targets = mState.mTargets;
        const s32 r[4] = {rect.mLeft, rect.mTop, rect.mRight, rect.mBottom};
        const s32 o[4] = {rest.mLeft, rest.mTop, rest.mRight, rest.mBottom};
        for (u32 i = 0; i < 4; ++i) {
            targets.mScissors[0][i] = r[i];
            targets.mHalfScissor[i] = r[i] / 2;
            for (u32 k = 1; k < 4; ++k) targets.mScissors[k][i] = o[i];
        }
        // The device takes rectangle 0 at least, once one is set.
        if (targets.mScissorCount == 0) targets.mScissorCount = 1;
        targets.mFlags |= TARGET_CHANGED;
    }
    f32 getOpacity() const { return mState.mOpacity; }

    // ---- Priorities and branches ----
    void setBasePriority(u32 priority) { mState.mSceneWord = (mState.mSceneWord & 31) | priority << 5; }
    u32 getBasePriority() const { return mState.mSceneWord >> 5; }
    void setPriorityOffset(u32 offset) { mState.mPriorityWord = (mState.mPriorityWord & 31) | offset << 5; }
    void setMaterialSelector(u32 selector) { mState.mPriorityWord = (mState.mPriorityWord & ~31u) | (selector & 31); }
    void setPriorityRange(u32 firstIndex, u32 firstPriority, u32 endIndex, u32 endPriority);
    bool endPriorityRange();
    // The key the next sort item gets.
    u32 getCurrentKey() const;
    void beginBranch(u16 passMask, const char* name);
    // The branch's index in the branch table, or -1 when it could not be written.
    s32 endBranch();
    const nDraw::BranchCommand* getBranch(u32 index) const {
        return index < mBranchNum ? mpStore->mBranches[index] : nullptr;
    }

    // ---- Draw emission ----
    void setTechnique(u32 identity, u32 pass);
    u32 getTechnique() const { return mState.mTechnique; }
    // The pass of the current technique (255: none, used as 0).
    u32 getPassIndex() const { return mState.mPassIndex; }
    void setFallbackTechnique(u32 identity) { mState.mFallback = identity; }
    // The shader key's float shader parameter, given as its bit pattern.
    void setShaderParameter(u32 bits);
    u32 getShaderParameter() const { return mState.mShaderParameter; }
    void setTopology(u32 code);
    void setBlendState(nDraw::BlendState* state);
    void setDepthStencilState(nDraw::DepthStencilState* state);
    void setRasterizerState(nDraw::RasterizerState* state);
    void setStencilReference(u8 reference);
    // Swaps front and back faces: the rasterizer variant of bit 8 of the
    // stencil word, for passes that draw a mirrored view. Twice restores it.
    void invertWinding() {
        mState.mFixed.mRasterWord ^= RASTER_MIRRORED;
        markFixedChanged();
    }
    // The blend factor as four bytes, red in the low byte.
    void setBlendFactor(u32 packed) {
        u8* factor = mState.mFixed.mBlendFactor;
        const u8 bytes[4] = {u8(packed), u8(packed >> 8), u8(packed >> 16), u8(packed >> 24)};
        if (factor[0] == bytes[0] && factor[1] == bytes[1] && factor[2] == bytes[2] && factor[3] == bytes[3]) return;
        for (u32 i = 0; i < 4; ++i) factor[i] = bytes[i];
        markFixedChanged();
    }
    // Comparison code 0-7 and reference 0-255 of the alpha test; off when !on.
    void setAlphaTest(bool on, u32 comparison, u32 reference);
    void beginDraw();
    bool resolveDrawState(const nShader::Technique* technique, u32 pass);
    void* allocVertices(u32 count, u32 stride);
    void* allocIndexedVertices(u32 baseVertex, u32 count, u32 indexCount, u32 stride, u16** indices);
    // Draws from buffers of the caller's (stream 0 and the index buffer),
    // bound before beginDraw; a binding is re-recorded only when it differs.
    void setVertexBuffer(nDraw::VertexBuffer* buffer, u32 stride, u32 offset);
    // The same for stream `stream` (0-3); a null buffer unbinds it.
    void setVertexStream(u32 stream, nDraw::VertexBuffer* buffer, u32 stride, u32 offset);
    const nDraw::VertexBinding& getCallerBinding() const { return mState.mCallerBinding; }
    void setIndexBuffer(nDraw::IndexBuffer* buffer);
    // False when nothing was recorded (no program, no buffer, no memory).
    bool drawVertices(u32 count, u32 first);
    bool drawIndices(u32 count, u32 first, s32 baseVertex);
    // `instances` copies of `count` vertices from `first` (command kind 2):
    // the instance number reaches the vertex stage from `firstInstance` on.
    bool drawInstanced(u32 count, u32 first, u32 instances, u32 firstInstance);
    // A compute dispatch of x by y by z thread groups at the current sort
    // key, recorded as draws are (between beginDraw and endDraw, with the
    // program the technique resolved); false when nothing was recorded.
    bool dispatch(u32 x, u32 y, u32 z);
    void endDraw();
    void beginMaterial(nDraw::Material* material);
    void endMaterial();
    // Materials bind their states, slots and draw-state fields directly.
    friend class nDraw::Material;

    // ---- Command caches ----
    // Captures the commands recorded from here on: programs resolve
    // without fallback technique and a missing one is remembered.
    void beginCapture();
    // Takes the captured items out of the context (their number into
    // `count`) and answers a cache built from them, or null when there were
    // none, a draw found no shader, or the cache's tables would overflow.
    nDraw::CommandCache* endCapture(u32* count);
    bool replayCache(nDraw::CommandCache* cache);
    // Writes a render-target record when the target state changed (the
    // extra-pass target records are forgotten then); the current record.
    const nDraw::RenderTargetState* writeTargetRecord() {
        refreshTargetRecord();
        return mState.mpTargetRecord;
    }

    // ---- Clears, copies and queries ----
    // The clear and copy technique of the screen quad (slot 2925).
    static constexpr u32 SCREEN_QUAD_TECHNIQUE = 0xA583BB6D;
    // Its pass that reads a scene's main picture back through the tone
    // map's decode word (slot 385, word 1), for a target of plain colour.
    static constexpr u32 SCREEN_QUAD_DECODE_PASS = 5;
    // A target whose output encoding (bits 20-23 of its flags) is 1 or 6
    // holds its colour scaled by the tone map's encode word (word 0), as an
    // HDR scene's main target does.
    static bool isToneScaled(u32 encodeMode) { return encodeMode == 1 || encodeMode == 6; }
    // Clear flags: bits 0-3 the colour targets, bit 4 depth, bit 5 stencil.
    void clear(u32 flags, const f32 (&colour)[4], f32 depth, u32 stencil);
    // Clears the parts of the target outside viewport 0 (strips overlap in the corners).
    void clearOutsideViewport(u32 flags, const f32 (&colour)[4], f32 depth, u32 stencil);
    // Clears scene target 12 with a packed colour (red in the low byte) when
    // its alpha is above 0 or `always` is set, then returns to scene target 1.
    void clearScene(nDraw::Scene* scene, u32 colour, bool always);
    // Copies `rect` of the bound colour target `source` (0-3), or of the
    // depth target when bit 2 is set, to x, y of the texture's subresource.
    void copyTargetRect(const Rect& rect, s32 x, s32 y, nDraw::Texture* texture, u32 source, u32 subresource);
    void copyTarget(nDraw::Texture* texture, u32 source, u32 subresource);
    // Least forms of the filters' rectangle copy and tap-count option: the
    // viewport becomes `destination` and a four-vertex strip in the blit
    // layout (x, y, u, v) samples `source` of a texture of `sourceSize`
    // texels with the technique already selected; the second coordinates and
    // the word are not carried by that layout yet.
    void drawTexturedRect(const Rect& destination, const Rect& source, const u32 (&sourceSize)[2], u32 word,
                          const f32 (&second)[4]);
    // ---- Screen passes (cDrawScreenQuad.cpp) ----
    // Packed texture size: width in bits 0-15, height in bits 16-29.
    struct QuadSize {
        u32 mWidth, mHeight;
    };
    // The vertex formats of the screen quads: the 16-byte (x, y, u, v) blit
    // layout, and the 28-byte offset quad (x, y, u, v, u2, v2, colour).
    static constexpr u32 SCREEN_QUAD_LAYOUT = 0xABEE5001;
    static constexpr u32 SLOT_OFFSET_QUAD_LAYOUT = 3;
    // One strip over the current viewport sampling `source` of a texture of
    // `size` texels; a zero size draws nothing.
    void drawScreenQuad(const Rect& source, QuadSize size);
    // One four-vertex strip in the blit layout: (x, y) in clip space and
    // (u, v) for each vertex, over the current viewport.
    void drawScreenStrip(const f32 (&strip)[16]);
    // The viewport quad moved by (-dx, +dy) in clip space: first coordinates
    // 0 to 1, second ones the rectangle (uA, vA)-(uB, vB), one vertex colour.
    void drawOffsetScreenQuad(f32 dx, f32 dy, u32 colour, f32 uA, f32 vA, f32 uB, f32 vB);
    // The viewport becomes `destination`, then the screen quad of `source`.
    void drawQuadToRect(const Rect& destination, const Rect& source, QuadSize size);
    // The viewport becomes `destination`; one strip in the 28-byte quad
    // format samples `source` of a texture of `size` texels (no half-texel
    // shift) with the second coordinates spanning (a, b)-(c, d) and one
    // vertex colour. Callers without a second set pass (0, 0, 1, 1).
    void drawScreenQuadUV2(const Rect& destination, const Rect& source, QuadSize size, u32 colour, f32 a, f32 b,
                           f32 c, f32 d);
    // The sample-count parameter's value for the next draws: n for 0 to 32,
    // the value of 32 above.
    static constexpr u32 SLOT_STATE_PRESET = 1189;
    static constexpr u32 STATE_PRESET_VALUES = 33;
    void setStatePreset(u32 n);
    // The alpha-test fields the screen passes draw with: comparison 7,
    // reference 0, the reset bit set, the alpha test off.
    void setScreenPassRaster() { resetAlphaState(); }
    // 0 behind the camera; else the floor raised towards 1 by how little the
    // projected point lies outside the viewport (per axis, over `fadeWidth` pixels).
    f32 calcScreenEdgeAttenuation(f32 floor, f32 fadeWidth, const KxVector3& position) const;
    // The filters' names of the slot operations: a fresh block of at least
    // `words` words (optionally seeded from its defaults) made current and
    // handed back to fill, null without command memory; a texture bound to
    // a texture object; a parameter set to the value object `value` (its
    // own number: its default).
    f32* setConstantBuffer(u32 slot, bool copyDefaults, u32 words);
    // The same block with its first `words` zero and the rest neither
    // copied nor cleared, for a caller whose program reads no word past
    // those: a large, mostly unread block's copy and clear are not paid.
    f32* setZeroedConstantBuffer(u32 slot, u32 words);
    void setTexture(u32 slot, nDraw::Texture* texture);
    // A texture bound to an unordered-access object: compute programs
    // write it through its unordered-access view.
    void setUnorderedAccess(u32 slot, nDraw::Texture* texture);
    void setShaderObject(u32 slot, u32 value) { bindDefault(slot, value); }

    // The 33-value sample-count option: value n is slot SLOT_SAMPLE_COUNT + n,
    // so 0 and anything above 32 are the option's default (its own slot).
    static constexpr u32 SLOT_SAMPLE_COUNT = 2560;
    static constexpr u32 SAMPLE_COUNT_VALUES = 33;
    void setSampleCountOption(u32 count);
    void beginQuery(nDraw::Query* query);
    void endQuery(nDraw::Query* query);
    // The fixed state of occlusion-query draws, by the package's state
    // slots: no colour written, depth tested but not written.
    static constexpr u32 QUERY_BLEND_SLOT = 634;
    static constexpr u32 QUERY_DEPTH_SLOT = 452;
    void setQueryDrawState() {
        setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(getDefault(QUERY_BLEND_SLOT))));
        setDepthStencilState(static_cast<nDraw::DepthStencilState*>(const_cast<void*>(getDefault(QUERY_DEPTH_SLOT))));
    }
    // Opens a branch with `scene` current, binds the scene-wide parameters
    // and records the scene's fixed work of the frame (none for the overlay
    // and common viewport numbers); the caller draws its units into the
    // branch and closes it with endBranch. A layered branch draws over what
    // an earlier branch of the same scene left in the main target: its
    // main-target clear keeps the colour and clears only depth and stencil.
    void beginSceneBranch(nDraw::Scene* scene, u16 passMask, const char* name, bool layered = false);
    void setRegionKey(u64 key) { mState.mRegionKey = key; }
    u64 getRegionKey() const { return mState.mRegionKey; }
    // The clears asked for since the frame began (past the range filter),
    // with their flags and viewports.
    struct ClearRecord {
        u32 mFlags;
        Rect mViewport;
    };
    u32 getClearCount() const { return static_cast<u32>(mClears.size()); }
    const ClearRecord& getClear(u32 index) const { return mClears[index]; }

    // ---- Camera ----
    // Answers the occluder selection's result when occluder selection is on.
    u32 setCamera(const f32 (&view)[16], const f32 (&projection)[16], const Rect& viewport, f32 targetDistance);
    u32 selectOccluders(const f32* viewProjection, const f32* inverseViewProjection);
    // The key of the current view (see FixedDrawState::mViewKey); passes that
    // draw one view several times change it for their draws and put it back.
    u64 getViewKey() const { return mState.mViewKey; }
    void setViewKey(u64 key) { mState.mViewKey = key; }
    const f32* getViewProjectionMatrix() const;
    KxVector4 getCameraPosition() const;
    // A copy of the view block with another position, for passes drawn from
    // one camera whose units choose their detail as seen from another.
    void setCameraPosition(const KxVector4& position);
    f32 getNearClip() const;
    KxVector4 getCameraDirection() const;
    f32 getTargetDistance() const;
    const f32* getViewMatrix() const;
    const f32* getInverseViewMatrix() const;
    const f32* getProjectionMatrix() const;
    const f32* getInverseProjectionMatrix() const;
    const f32* getInverseViewProjectionMatrix() const;
    // Six planes of four floats.
    const f32* getFrustumPlanes() const;
    void projectToScreen(KxVector4& out, const KxVector3& point) const;
    // box: minimum x, y, z, maximum x, y, z.
    s32 cullAabb(const f32 (&box)[6]) const { return cullAabbMasked(box, 0); }
    s32 cullAabbMasked(const f32 (&box)[6], s32 mask) const;
    // box: a 4 by 4 local-to-world matrix, then half extents x, y, z.
    s32 cullObbMatrix(const f32 (&box)[19]) const { return cullObbMasked(box, 0); }
    s32 cullObbMasked(const f32 (&box)[19], s32 mask) const;
    // sphere: centre x, y, z, radius.
    s32 cullSphere(const f32 (&sphere)[4]) const { return cullSphereMasked(sphere, 0); }
    s32 cullSphereMasked(const f32 (&sphere)[4], s32 mask) const;
    bool isOccludedAabb(const f32 (&box)[6]) const;
    // box: three unit axes, centre, half extents (five rows of three).
    bool isOccludedObb(const f32 (&box)[15]) const;
    bool isOccludedSphere(const f32 (&sphere)[4]) const;
    u32 getOccluderSet() const { return mState.mContextFlags & CTX_OCCLUDER_SET; }

    // ---- Reading the context ----
    u32 getRecordingFlags() const { return mRecordFlags; }
    u32 getContextFlags() const { return mState.mContextFlags; }
    void setContextFlags(u32 flags) { mState.mContextFlags = flags; }
    // Pass flags of the light pass: lights are drawn with their shadows in a
    // pass with the first, without in one with the second.
    static constexpr u32 PASS_LIGHT_SHADOWED = 0x10000;
    static constexpr u32 PASS_LIGHT = 0x100000;
    // The velocity pass feeds the tile-reconstruction blur: materials draw
    // their motion in their reconstruction variant.
    static constexpr u32 PASS_VELOCITY_RECONSTRUCT = 0x200000;
    u32 getPassFlags() const { return mState.mPassFlags; }
    void setPassFlags(u32 flags) { mState.mPassFlags = flags; }
    // One shader option (both are option handles, the low 12 bits a slot):
    // value 0 leaves it, the option's own handle restores its default.
    void setShaderOption(u32 option, u32 value) {
        if (value != 0) bindDefault(option & 0xFFF, value & 0xFFF);
    }
    u32 getDrawState() const { return mState.mDrawState; }
    const FixedDrawState& getState() const { return mState; }
    u32 getPassMask() const { return mState.mPassMask; }
    void setPassMask(u16 mask) { mState.mPassMask = mask; }
    u32 getViewportNumber() const { return mState.mViewportNumber; }
    void setViewportNumber(u32 number) { mState.mViewportNumber = u8(number); }
    const SortItem* getItems() const { return mpItems; }
    const SortItem* getItem(u32 index) const { return mpItems != nullptr && index < mTagNum ? &mpItems[index] : nullptr; }
    u32 getItemCount() const { return mTagNum; }
    const nDraw::VertexBinding* getVertexRecord() const { return mpRingRecord; }

    // ---- Parallel contexts and sorting ----
    static constexpr u32 CHUNK_MAX = 256;
    static constexpr u32 CHUNKS_PER_BRANCH = 7;
    static constexpr u32 CHUNK_UNIT = 1024;
    // Low 16 bits a mask, high 16 bits the value the masked draw mode must
    // equal. A branch begins with none (0) and restores the outer one at its end.
    u32 mModeFilter = 0;
    // Records one draw by `source` (who drew, for the unit manager's tests).
    void record(const void* source) { mRecords.push_back(source); }
    u32 getRecordCount() const { return static_cast<u32>(mRecords.size()); }
    const void* getRecord(u32 index) const { return index < mRecords.size() ? mRecords[index] : nullptr; }
    void clearRecords() { mRecords.clear(); }
    // Prepares contexts[0..count) from this one: equal shares of its scratch
    // half as their item arrays, its state and slot table, thread index i.
    void forkContexts(cDraw* contexts, u32 count) const;
    // Appends their items and branches, in order, to this context.
    void joinContexts(cDraw* contexts, u32 count);
    // The same, with the viewport number, pass mask, mode filter and
    // draw records the unit manager's drawing reads.
    static void forkContexts(const cDraw& source, cDraw* contexts, u32 count);
    static void joinContexts(cDraw& target, cDraw* contexts, u32 count);
    // Sorts every branch's items (in chunks on the job threads) and the
    // top-level items; answers the number of top-level items.
    u32 sortItems();
    // Stable merge sort by unsigned key; answers the array holding the result.
    static SortItem* mergeSortItems(SortItem* items, u32 count, SortItem* scratch);
    // One chunk of a sort plan, and one branch's sorted chunks.
    struct SortChunk {
        SortItem* mpSource;
        u32 mCount;
        SortItem* mpScratch;
    };
    struct SortBranch {
        SortItem* mpItems;
        u32 mCount;
        u32 mFirstChunk;
        u32 mChunkNum;
        const SortChunk* mpChunks;
    };
    static void sortChunkJob(void* context, u64 chunk);
    static void mergeChunksJob(void* context, u64 branch);
    // The chunk sizes a branch of `count` items is cut into; answers the count.
    static u32 planChunks(u32 count, u32 (&sizes)[CHUNKS_PER_BRANCH + 1]);
    // Appends one sort item for a command recorded outside the context;
    // false (and the limit flag) when the context's share is full.
    bool addItem(u32 key, const void* command);
    u32 getSortedCount() const { return mSortedNum; }
    const SortItem* getSortedItems() const { return mpItems; }

    // Properties.
    u32 mTagNum = 0;
    u32 mMaxTag = 0;
    u32 mBranchNum = 0;
    u32 mThreadIndex = 0;

private:
    struct LogEntry {
        u32 mTarget;  // bit 31: a stream-layout identity (low bits the stream); else a slot
        u32 mSpare;
        Slot mSaved;
    };
    // A pushed level. A full push saves no slot up front: each slot is
    // copied into mSlots the first time it changes under the level (bit
    // set in mKept), and only those go back at the pop, so a branch costs
    // what it changes, not the whole slot table.
    struct Level {
        FixedDrawState mState;
        u64 mKept[SLOT_NUM / 64];
        // The full level below this one that kept slots before it; -1 none.
        s32 mOuterKeeper;
        Slot mSlots[SLOT_NUM];
    };
    struct BranchEntry {
        const char* mpName;
        u32 mFirst;
        // The caster filter outside the branch, back at its end.
        u32 mModeFilter;
    };
    struct Store {
        Slot mSlots[SLOT_NUM];
        Level mLevels[STACK_DEPTH];
        BranchEntry mBranchEntries[STACK_DEPTH];
        const nDraw::BranchCommand* mBranches[BRANCH_MAX];
        LogEntry mLog[STATE_LOG_MAX];
        // The programs this context's draws resolved, kept across frames.
        cProgramMemo mProgramMemo;
    };
    static constexpr u32 CAMERA_SLOTS[6] = {377, 378, 380, 381, 385, 386};
    // The scene settings that choose target flags; the scene system does
    // not provide them yet, so they read 0.
    struct SceneSettings {
        u32 mDepthPrepassMode;
        u32 mStencilMarkMode;
        u32 mFlagByte;
    };
    static SceneSettings getSceneSettings() { return SceneSettings{0, 0, 0}; }

    // Frame memory through the render system; null without one.
    template <class T>
    T* allocRecord(u32 extra = 0) {
        return static_cast<T*>(allocCommand(u32(sizeof(T)) + extra));
    }
    const nShader::ConstantBuffer* blockDescriptor(u32 slot) const;
    // A new block for `slot` of max(descriptor size, `words`) words, filled
    // from the slot's current block (or the defaults when `fromDefaults`).
    f32* newBlock(u32 slot, u32 words, bool fromDefaults);
    // Zeroed frame memory for a block of max(descriptor size, `words`)
    // words; null without command memory.
    f32* allocBlock(const nShader::ConstantBuffer* descriptor, u32 words);
    void pointSlotAt(u32 slot, const void* block);
    // Call before any write to a slot: the innermost full level keeps the
    // slot's value of its push.
    void keepSlot(u32 slot) {
        if (mKeeper < 0) return;
        Level& level = mpStore->mLevels[mKeeper];
        const u64 bit = 1ull << (slot & 63);
        u64& word = level.mKept[(slot & 0xFFF) >> 6];
        if ((word & bit) != 0) return;
        word |= bit;
        level.mSlots[slot & 0xFFF] = mpStore->mSlots[slot & 0xFFF];
    }
    void restoreKeptSlots(const Level& level);
    bool logChange(u32 target, const Slot& saved);
    void restoreLogEntry(u32 index);
    void noteLimit() { mState.mContextFlags |= CTX_LIMIT; }
    u32 nextCommandWord(u32 kind);

    void bindTargets(u32 count, nDraw::RenderTargetView* const* colours, nDraw::DepthStencilView* depth, u32 flags);
    void applyTargetDefaults(const nDraw::RenderTargetView* colour);
    void writeScreenConstants(bool fromDefaults, bool sizeOnly);
    Rect currentViewport() const;
    void markFixedChanged() { mState.mFixed.mRasterWord |= RASTER_REWRITE; }
    // The clear and copy quad.
    void refreshTargetRecord();
    void setScreenQuadState(u32 pass, u32 blendSlot, u32 depthSlot, u32 stencilReference);
    SortItem* recordScreenQuad(f32 depth, const f32 (&colour)[4]);
    void recordQuery(nDraw::Query* query, u32 subKind);
    // A packed clear colour (red in the low byte) as the scene clears take
    // it: gamma-raised for a linear target under sRGB, scaled by the
    // slot-385 block by the encode mode.
    void sceneClearColour(u32 packed, u32 encodeMode, f32 (&out)[4]) const;
    // Alpha test off, comparison 7, reference 0, the reset bit set.
    void resetAlphaState();
    void bindSceneParameters(const nDraw::Scene& scene);
    struct SceneBranchWork;
    friend struct SceneBranchWork;
    void forgetExtraRecords();
    void forgetTargetCopies();

    // Draw emission helpers.
    const nShader::Technique* currentTechnique() const;
    bool rangeRejects();
    void applyPassState(const nShader::Technique* technique, u32 pass);
    void bindAlphaSlot(bool forced, u32 drawState);
    void writeOpacityBlock(f32 reference, f32 stencil, f32 alphaScale);
    const nDraw::ShaderBinding* writeShaderRecord(const KxShaderProgram* program, const nDraw::ShaderBinding* previous);
    const KxShaderProgram* resolveProgram(u32 encoding);
    nDraw::DrawCommand* writeDraw(u32 kind, u32 size);
    const nDraw::RenderTargetState* sceneTargetRecord(u32 sceneIndex);
    void copyDraws(u32 first, u32 end, u32 sceneIndex, bool keepPriority, const nDraw::RenderTargetState* targets,
                   const nDraw::FixedState* fixed, const nDraw::ShaderBinding* shader);
    void addExtraPass();
    void duplicateIntoSceneTarget2();
    const nDraw::ShaderBinding* extraShaderBinding(u32 encoding, bool duplicate);
    // Copies the material's first `count` items once more in the current pass.
    void replayMaterialPass(const nShader::Technique* technique, u32 count);
    void mapDepthStencilForPass3(const nDraw::FixedState* commandFixed);
    const nDraw::FixedState* extraFixedRecord(u32 index, u32 extraIndex);
    const void* defaultValue(u32 slot) const;
    u8* takeVertices(u32 count, u32 stride);
    u32 encodingOf(const nDraw::RenderTargetState& targets) const;

    // Culling helpers.
    const ViewConstants* viewBlock() const;
    // The occluder system's side, kept to these three so it can be wired in:
    // the pass bits occluders apply to, the set for a camera, and a set's
    // planes (normal and distance, five per occluder; null when disabled).
    static u32 occluderPassMask();
    static u32 requestOccluderSet(const f32* viewProjection, const f32* inverseViewProjection);
    static const f32* occluderSetPlanes(u32 set, u32& planeCount);
    template <class Hides>
    bool anyOccluderHides(Hides hides) const;

    // 1. Shader-system views.
    u32 mSlotNum = 0;
    const nShader::Object* const* mpDescriptors = nullptr;
    const sShader2::IndexRecord* mpParameterIndex = nullptr;
    const Slot* mpDefaults = nullptr;
    // 2-4. Pages.
    u8* mpCommandCursor = nullptr;
    u8* mpCommandEnd = nullptr;
    u8* mpVertexCursor = nullptr;
    u8* mpVertexBase = nullptr;
    u8* mpVertexEnd = nullptr;
    u16* mpIndexCursor = nullptr;
    u16* mpIndexBase = nullptr;
    u16* mpIndexEnd = nullptr;
    // 5. Sort items (mTagNum, mMaxTag and mThreadIndex above).
    SortItem* mpItems = nullptr;
    u32 mCapacity = 0;
    SortItem* mpSortArea = nullptr;
    // 6-7. Recording.
    u32 mRecordFlags = 0;
    u32 mDrawFirst = 0;
    u32 mMaterialFirst = 0;
    u32 mMaterialPassNum = 0;
    u32 mLogNum = 0;
    u32 mCaptureStart = 0;
    u32 mSerial = 0;
    nDraw::Material* mpMaterial = nullptr;
    // 8. Vertex binding of the ring buffers.
    nDraw::VertexBinding mRing = {};
    u32 mVertexCount = 0;
    const nDraw::VertexBinding* mpRingRecord = nullptr;
    // 9. Fixed draw state.
    FixedDrawState mState = {};
    // 10-13. Slots, stack, branch table, state log.
    std::unique_ptr<Store> mpStore;
    u32 mDepth = 0;
    // The level keepSlot saves into: the innermost full push; -1 none.
    s32 mKeeper = -1;
    // Branches begun past the stack depth: their ends do nothing.
    u32 mDroppedBranches = 0;
    // 14. Items of the frame after sorting.
    u32 mSortedNum = 0;

    std::vector<const void*> mRecords;
    std::vector<ClearRecord> mClears;
};
