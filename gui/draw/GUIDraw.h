#pragma once
// nGUI::Draw: the render state of one GUI unit's draw. It sits on one draw
// context and owns everything GUI drawing changes there: the GUI shader
// variant and options, the blend, sampler and depth-stencil states, the
// world and view blocks, the main texture, the scissor rectangle, nested
// stencil masks and mask-texture layers, a 16-level colour stack and the
// saturation. Every setter compares with the current value first, so runs
// of similar draws change nothing.
//
// A log, when one is attached, receives every change the helper makes (by
// state id, option value, reference, rectangle or block), so that a caller
// can check what a whole tree draw selected.
#include <vector>

#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "platform/types.h"

class cDraw;
namespace nDraw {
class Texture;
class VertexBuffer;
}  // namespace nDraw

namespace nGUI {

struct Texture;

// Ids of the GUI's objects in the shader package.
namespace DrawId {
inline constexpr u32 SHADER = 2978;
inline constexpr u32 VIEW_BLOCK = 758;
inline constexpr u32 WORLD_BLOCK = 759;
inline constexpr u32 COLOR_BLOCK = 761;
inline constexpr u32 SATURATION_BLOCK = 762;
inline constexpr u32 TEXTURE_BLOCK = 763;
inline constexpr u32 MASK_BLOCK = 764;
inline constexpr u32 FILTER_BLOCK = 765;
inline constexpr u32 MAIN_TEXTURE = 1004;
inline constexpr u32 FILTER_TEXTURE = 1005;
inline constexpr u32 MASK_TEXTURE = 1006;
// The main texture's sampler slot; the selected GUI sampler is bound into it.
inline constexpr u32 MAIN_SAMPLER = 1007;
inline constexpr u32 OPTION_PROJECTION = 2484;
inline constexpr u32 OPTION_VERTEX = 2487;
inline constexpr u32 OPTION_SAMPLING = 2490;
inline constexpr u32 OPTION_MASK_WRITE = 2493;
inline constexpr u32 OPTION_2495 = 2495;
inline constexpr u32 OPTION_COLOR = 2497;
inline constexpr u32 OPTION_SATURATION = 2499;
inline constexpr u32 OPTION_MASK_TEST = 2501;
inline constexpr u32 INPUT_KEY = 0xFC6E2054;
inline constexpr u32 RASTER_DEFAULT = 0x1CF;
inline constexpr u32 RASTER_SCISSOR = 0x300;
inline constexpr u32 BLEND_STENCIL_WRITE = 0x19B;
inline constexpr u32 BLEND_MASK_OUTER = 0x304;
inline constexpr u32 BLEND_MASK_ADD = 0x305;
inline constexpr u32 BLEND_MASK_CUT = 0x306;
inline constexpr u32 DEPTH_CLEAR = 0x1C2;
inline constexpr u32 DEPTH_STENCIL_CLEAR = 0x307;
}  // namespace DrawId

// One change the helper made.
struct DrawLogEntry {
    enum Kind : u8 {
        BLEND,          // mId state, mValue blend factor (0 or 0xFFFFFFFF)
        SAMPLER,        // mId state
        DEPTH_STENCIL,  // mId state, mValue reference
        RASTER,         // mId state
        OPTION,         // mId option slot, mValue the option selected
        SHADER,         // mValue variant
        SCENE_TARGET,   // mValue target index
        SCISSOR,        // mRect in target pixels
        BLOCK,          // mId block slot, mWords the first eight words
        TEXTURE,        // mId texture slot
        CLEAR_QUAD,     // mId 0 stencil, 1 mask texture
    };
    Kind mKind;
    u32 mId = 0;
    u32 mValue = 0;
    s32 mRect[4] = {};
    f32 mWords[8] = {};
};
using DrawLog = std::vector<DrawLogEntry>;

class Draw : public KxObject {
    KX_DECLARE_CLASS(nGUI::Draw)

public:
    static constexpr u32 STACK_LEVELS = 16;
    static constexpr u32 MASK_LIMIT = 255;
    static constexpr u32 NO_SCENE_TARGET = 25;

    // Flag word.
    static constexpr u32 FLAG_3D = 0x1;
    static constexpr u32 FLAG_DRAWING = 0x2;
    static constexpr u32 FLAG_STENCIL_UNIT = 0x4;
    static constexpr u32 FLAG_SCISSOR = 0x8;
    // Bits 24-27: the 3D path wants the world matrix written.
    static constexpr u32 FLAG_WANT_WORLD = 0xF000000;

    struct Rect {
        s32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
        bool operator==(const Rect&) const = default;
    };
    struct Color {
        f32 r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Color&) const = default;
    };

    Draw() = default;
    // A null context records only into the log.
    Draw(cDraw* context, bool is3D, DrawLog* log = nullptr);

    void setShaderMode(u32 index);
    void setBlendState(u32 index);
    void setSamplerState(u32 index, bool samplingOption);
    void setDepthMode(u32 mode);
    void setWorldMatrix(const KxMatrix44& m);
    void setWorldMatrix3D(const KxMatrix44& m);
    void setViewMatrix(const KxMatrix44& m, u32 mode);
    void setTexture(const Texture* entry);
    void setDeviceTexture(nDraw::Texture* texture);
    void setVertexBuffer(nDraw::VertexBuffer* buffer, u32 offset);
    // A font filter's second texture and its per-line values (at most 8).
    void setFilterTexture(nDraw::Texture* texture);
    void setFilterBlock(const f32* values, u32 count);
    void setScissorRect(const Rect& r);
    void pushStencilMask(u32 kind);
    void beginStencilTest();
    void popStencilMask();
    void pushMaskLayer(u32 kind);
    void beginMaskTest();
    void popMaskLayer();
    void pushColor(const Color& mul, const Color& add);
    void popColor();
    void setSaturation(bool on, f32 value);
    static Color toOutputColor(const Color& c);

    // Scissor testing raster state on or off (the scissor mask instances).
    void setScissorEnabled(bool on);
    // Selects scene target `index` (12, 17 or 23) and rebinds an open mask layer.
    void selectSceneTarget(u32 index);
    // Whole-unit stencil drawing with `reference`.
    void enableUnitStencil(u8 reference);
    // The GUI-to-target mapping of the 2D path.
    void setMapping(f32 offsetX, f32 offsetY, f32 scaleX, f32 scaleY);

    cDraw* getContext() const { return mpContext; }
    u32 getFlags() const { return mFlags; }
    void setFlags(u32 flags) { mFlags = flags; }
    bool isDrawing() const { return (mFlags & FLAG_DRAWING) != 0; }
    bool is3D() const { return (mFlags & FLAG_3D) != 0; }
    bool isScissorOn() const { return (mFlags & FLAG_SCISSOR) != 0; }
    u32 getColorDepth() const { return mState & 0xFF; }
    u32 getDrawPass() const { return (mState >> 8) & 0xF; }
    void setDrawPass(u32 pass) { mState = (mState & ~(0xFu << 8)) | (pass & 0xF) << 8; }
    u32 getShaderMode() const { return (mState >> 12) & 0xF; }
    u32 getDepthMode() const { return (mState >> 16) & 0xF; }
    u32 getStencilVariant() const { return (mState >> 20) & 0xF; }
    u32 getSceneTarget() const { return mSceneTarget; }
    u32 getMaskLevel() const { return mStencilWord & 0xFF; }
    u32 getStencilCounter() const { return (mStencilWord >> 8) & 0xFF; }
    u32 getStencilBase() const { return (mStencilWord >> 16) & 0xFF; }
    u32 getStencilDepth() const { return (mStencilWord >> 24) & 0x1F; }
    u32 getMaskLayerDepth() const { return mMaskWord & 0x1F; }
    bool isMaskTesting() const { return (mMaskWord & MASK_TESTING) != 0; }
    const Rect& getScissorRect() const { return mScissor; }
    const Color& getMulColor() const { return mMul[getColorDepth() - 1]; }
    const Color& getAddColor() const { return mAdd[getColorDepth() - 1]; }
    f32 getDepthOffset() const { return mDepthOffset; }
    void setDepthOffset(f32 offset) { mDepthOffset = offset; }
    // Position x, y and scale x, y of the 2D screen transform.
    const f32* getScreen() const { return mScreen; }
    void setScreen(f32 x, f32 y, f32 sx, f32 sy);
    f32 getGuiDepth() const { return mGuiDepth; }
    void setGuiDepth(f32 depth) { mGuiDepth = depth; }
    // Current state ids (0 when none was chosen).
    u32 getBlendId() const { return mBlendId; }
    u32 getSamplerId() const { return mSamplerId; }
    u32 getDepthStencilId() const { return mDepthStencilId; }
    u32 getStencilReference() const { return mReference; }
    u32 getRasterId() const { return mRasterId; }
    u32 getOption(u32 slot) const;

    // Depth-stencil state by depth mode (0-4) and stencil variant (0-4).
    static u32 depthStencilId(u32 mode, u32 variant);
    static u32 blendId(u32 index);
    static u32 samplerId(u32 index);

private:
    static constexpr u32 OPTION_BASE = 2484;
    static constexpr u32 OPTION_NUM = 21;

    void setField(u32 shift, u32 bits, u32 value) {
        mState = (mState & ~(((1u << bits) - 1) << shift)) | (value & ((1u << bits) - 1)) << shift;
    }
    void setStencilField(u32 shift, u32 value) {
        mStencilWord = (mStencilWord & ~(0xFFu << shift)) | (value & 0xFF) << shift;
    }
    void setMaskLevel(u32 level) { setStencilField(0, level); }
    void setStencilCounter(u32 count) { setStencilField(8, count); }
    void setStencilBase(u32 base) { setStencilField(16, base); }
    // Depths run to 16, one bit more than the level fields.
    void setStencilDepth(u32 depth) { mStencilWord = (mStencilWord & ~(0x1Fu << 24)) | (depth & 0x1F) << 24; }
    void setMaskLayerDepth(u32 depth) { mMaskWord = (mMaskWord & ~0x1Fu) | (depth & 0x1F); }
    static constexpr u32 MASK_TESTING = 0x20;
    void setStencilVariant(u32 variant) { setField(20, 4, variant); }

    void selectBlend(u32 id, bool white);
    void selectDepthStencil(u32 id, u32 reference);
    void selectRaster(u32 id);
    void selectSampler(u32 id);
    void selectOption(u32 slot, u32 value);
    void selectShaderVariant(u32 variant);
    void setRasterWord(bool clearValue, bool rasterFlag);
    void applyStencilState();
    u32 variantOfKind(u32 kind) const;
    void writeBlock(u32 slot, const f32* words, u32 count);
    void writeColorBlock();
    void drawClearQuad(u32 which, u32 depthStencil, u32 blend, bool white);
    Rect viewport() const;
    void log(DrawLogEntry entry);

    cDraw* mpContext = nullptr;
    DrawLog* mpLog = nullptr;
    u32 mState = 0;
    u32 mFlags = 0;
    const Texture* mpEntry = nullptr;
    nDraw::Texture* mpDeviceTexture = nullptr;
    nDraw::Texture* mpOverrideTarget = nullptr;
    u32 mSceneTarget = NO_SCENE_TARGET;
    u32 mStencilWord = 0;
    u8 mUnitReference = 0;
    u8 mStencilStack[STACK_LEVELS][2] = {};
    f32 mDepthOffset = 0.0f;
    u32 mMaskWord = 0;
    void* mpSavedColour = nullptr;
    void* mpSavedDepth = nullptr;
    u32 mMaskKinds[STACK_LEVELS] = {};
    f32 mOffsetX = 0.0f, mOffsetY = 0.0f, mScaleX = 1.0f, mScaleY = 1.0f;
    Rect mScissor;
    Color mMul[STACK_LEVELS];
    Color mAdd[STACK_LEVELS];
    f32 mScreen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    f32 mGuiDepth = 0.0f;
    // What the helper selected last (0 = nothing yet).
    u32 mBlendId = 0, mBlendFactor = 0, mSamplerId = 0, mDepthStencilId = 0, mReference = 0, mRasterId = 0;
    u32 mShaderVariant = 0xFFFFFFFF;
    u32 mRasterWord = 0;
    u32 mOptions[OPTION_NUM] = {};
    nDraw::VertexBuffer* mpVertexBuffer = nullptr;
    u32 mVertexOffset = 0xFFFFFFFF;
};

}  // namespace nGUI
