#pragma once
// nDraw::Material: what every drawn surface is drawn with. Its technique,
// the fixed-function states (blend, depth-stencil, rasterizer, stencil
// reference, alpha test) and one block of shader parameters sorted into
// four rows by kind (reference parameters, constant buffers, state objects,
// textures), which binding copies into a draw context's parameter slots.
// Up to four animation slots play clips of an attached nDraw::Animation.
// nDraw::MaterialNull is the fallback material of the shader system.
#include "core/math/KxVector.h"
#include "render/objects/DrawResource.h"

class cDraw;

namespace nDraw {

class Texture;
class BlendState;
class DepthStencilState;
class RasterizerState;
class Animation;
class CBufferSystem;

// One parameter entry (24 bytes, the layout of material files too). The
// value, identity word and spare word are the 16 bytes binding copies.
struct MaterialParameter {
    u32 mDescriptor;  // bits 0-3 kind, 4-19 carried, 20-31 slot number
    u32 mReserved0;
    u64 mValue;
    u32 mWord;
    u32 mReserved1;

    u32 getKind() const { return mDescriptor & 0xF; }
    u32 getSlot() const { return mDescriptor >> 20; }
    void* getObject() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mValue)); }
    // A constant buffer's data: the value with its low four bits cleared.
    f32* getData() const { return reinterpret_cast<f32*>(static_cast<uintptr_t>(mValue & ~u64{15})); }
    void setObject(const void* object) { mValue = reinterpret_cast<uintptr_t>(object); }
};
static_assert(sizeof(MaterialParameter) == 24);

// A render-target texture a kind-4 parameter made, with the four bindings
// its shader reads it through.
struct TargetTextureRecord {
    Texture* mpTexture;
    u16 mFlag;
    u16 mCount;
    MaterialParameter mBindings[4];
};

class Material : public Resource {
    KX_DECLARE_CLASS(nDraw::Material)

public:
    enum Kind : u32 { KIND_REFERENCE = 0, KIND_CONSTANTS = 1, KIND_STATE = 2, KIND_TEXTURE = 3, KIND_TARGET = 4 };
    static constexpr u32 ROW_NUM = 4;
    static constexpr u32 SLOT_COUNT = 4;
    static constexpr u32 PARAMETER_MAX = 511;
    static constexpr u32 TARGETS_PER_DIMENSION = 4;
    static constexpr u32 TARGET_EXPONENT_MAX = 12;  // 2^12 = 4,096 texels a side
    static constexpr u32 DEFAULT_RENDER_FLAGS = 0xB2002800;
    static constexpr u32 DEFAULT_BLEND = 0x4D2C818F;
    static constexpr u32 CONSTANT_BUFFER = 0x6C801222;
    static constexpr u32 BASE_TEXTURE = 0xCD06F386;
    static constexpr u32 FALLBACK_TECHNIQUE = 0x10FDCB75;
    static constexpr u32 SUBSTITUTE_FALLBACK = 1407826806;
    // Render flags.
    static constexpr u32 RF_ALPHA_TEST = 0x100;
    static constexpr u32 RF_BLEND_OVERRIDE = 0x400000;
    static constexpr u32 RF_MODE_SKIP = 0x2000000;
    static constexpr u32 RF_FOG = 0x80000000;
    // Parameter word.
    static constexpr u32 PW_SCENE_17 = 0x40000000;
    // Option bits.
    static constexpr u32 OPT_EXTRA_PASS = 0x1;
    static constexpr u32 OPT_SCENE_ATTRIBUTE = 0x2;

    struct AnimationSlot {
        s16 mClip;
        u16 mReserved;
        f32 mTime;
    };

    Material() : Material(0) {}
    explicit Material(u32 technique);
    ~Material() override;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // ---- Virtual operations ----
    virtual u32 getTechniqueId() const { return mTechnique; }
    // A new material of this class with this one's states, parameters and
    // animation set; null when the class record makes none.
    virtual Material* clone();
    virtual void updateAnimation(f32 step);
    virtual void setBaseColor(const KxVector4& colour);
    virtual KxVector4 getBaseColor() const;
    virtual void setSecondColor(const KxVector3& colour);
    virtual KxVector4 getSecondColor() const;
    virtual bool setBaseTexture(Texture* texture);
    virtual Texture* getBaseTexture() const;
    // Binds the material into `draw`; the pass count (0 draws nothing).
    virtual u32 begin(cDraw* draw, u32 sceneTarget);
    // Prepares extra pass `pass`; false skips it.
    virtual bool beginExtraPass(cDraw* draw, u32 pass);
    virtual void endExtraPass(cDraw* draw, u32 pass);

    // Whether an animation of the material is running.
    virtual bool isAnimating() const { return false; }

    // The frame's update that a character asks of its special materials
    // while it does not draw them; a class with such an update overrides it.
    virtual void updateWhileUndrawn() {}

    // Animated parameters are copied for every draw while set; model units
    // clear it on their own instances, which bind the animation data itself.
    bool mPerDrawCopy = true;
    virtual void onParametersBuilt() {}
    virtual void setState(u32 identity, u32 stateIdentity);
    virtual void setConstantInt(u32 identity, u32 descriptor, s32 value);
    virtual void setConstantFloat(u32 identity, u32 descriptor, f32 value);
    virtual void setConstantVector(u32 identity, u32 descriptor, const u32* values);
    virtual void setConstant(u32 identity, u32 descriptor, const u32* values);
    virtual bool setTextureParameter(u32 identity, Texture* texture);
    // The skinned, rigid and toon materials' binding after begin.
    virtual void bindExtras(cDraw*) {}

    // ---- Parameters ----
    const MaterialParameter* findParameter(u32 row, u32 identity) const;
    f32* getConstantData(u32 identity) const;
    // The words of the package's constant buffer in the identity's slot
    // (0 when that slot holds none): how far the data may be read or written.
    static u32 getConstantWords(u32 identity);
    Texture* getTexture(u32 identity) const;
    u32 getTextures(Texture** out, u32 maximum) const;
    // The model units' name for getTextures: up to `maximum` textures the
    // material binds, their count.
    u32 collectTextures(Texture** out, u32 maximum) const { return getTextures(out, maximum); }
    // The identity of the shader object that the reference parameter
    // `identity` (its id in the low 12 bits) names; 0 when there is none.
    virtual u32 getReferenceIdentity(u32 identity) const;
    // Whether the base binding draws this material into the reflective
    // shadow map (pass mask 0x4000) through the map technique; a class
    // whose own technique has a map pass answers false and binds it itself.
    virtual bool drawsReflectiveMap() const { return true; }
    // The context's pass is the reflective shadow map's scene pass alone.
    static bool isReflectiveMapPass(const cDraw& draw);
    bool setTexture(u32 identity, Texture* texture);
    // Copies `count` entries and the constant data behind them (`bytes` in
    // all, from `entries`); false, leaving no parameters, when the block
    // holds an invalid entry.
    bool buildParameters(const MaterialParameter* entries, u32 count, u32 bytes, bool buildRows);
    void releaseParameters();
    u32 getParameterCount() const { return mParameterWord & 0x1FF; }
    const MaterialParameter* getParameter(u32 index) const {
        return index < getParameterCount() ? &mpParameters[index] : nullptr;
    }
    u32 getRowCount(u32 row) const { return row < ROW_NUM ? mRowNum[row] : 0; }
    u32 getTargetRecordCount() const { return mParameterWord >> 18 & 0xF; }
    const TargetTextureRecord* getTargetRecord(u32 index) const {
        return index < getTargetRecordCount() ? &mpTargetRecords[index] : nullptr;
    }

    // ---- States ----
    void setBlendState(u32 identity, const KxVector4& factor);
    void setDepthStencilState(u32 identity, u8 stencilReference);
    void setRasterizerState(u32 identity);
    void setDrawId(u32 id) { mDrawId = id; }
    u32 getDrawId() const { return mDrawId; }
    BlendState* getBlendState() const { return mpBlend; }
    DepthStencilState* getDepthStencilState() const { return mpDepthStencil; }
    DepthStencilState* getAlternativeDepthStencilState() const { return mpAltDepthStencil; }
    RasterizerState* getRasterizerState() const { return mpRasterizer; }
    u32 getBlendIdentity() const { return mBlendIdentity; }
    const KxVector4& getBlendFactor() const { return mBlendFactor; }

    // ---- Properties ----
    KxVector2 getUVOffset() const;
    void setUVOffset(const KxVector2& offset);
    KxVector2 getUVScale() const;
    void setUVScale(const KxVector2& scale);
    u8 getStencilRef() const { return u8(mRenderFlags); }
    void setStencilRef(const u8& value) { mRenderFlags = (mRenderFlags & ~0xFFu) | value; }
    u32 getID() const { return mParameterWord >> 22 & 0xFF; }
    void setID(const u32& value) { mParameterWord = (mParameterWord & ~(0xFFu << 22)) | (value & 0xFF) << 22; }
    void setBaseColorProperty(const KxVector4& colour) { setBaseColor(colour); }
    KxVector4 getBaseColorProperty() const { return getBaseColor(); }

    // ---- Animation ----
    void attachAnimation(Animation* animation);
    void resetAnimationSlots();
    Animation* getAnimationSet() const { return mpAnimation; }
    s16 getAnimation(u32 slot) const { return slot < SLOT_COUNT ? mSlots[slot].mClip : -1; }
    f32 getAnimationTime(u32 slot) const { return slot < SLOT_COUNT ? mSlots[slot].mTime : 0.0f; }
    void setAnimation(u32 slot, s16 clip);
    // The set's animation whose name hash is the CRC-32 of `name`; -1 when
    // none has it or there is no set.
    s32 findAnimation(const char* name) const;
    // The time of an animation slot; nothing for a slot past the four.
    void setAnimationTime(u32 slot, f32 time);
    void storeAnimatedConstants();
    // Once a frame for units that keep their own instances: the animated
    // constants stored again for the frame's parity (storeAnimatedConstants).
    void refreshAnimatedParameters() { storeAnimatedConstants(); }
    bool hasAnimatedConstants() const;
    void snapshotAnimatedConstants(cDraw* draw);
    void bindAnimatedConstants(cDraw* draw);
    CBufferSystem* getCBufferSystem() const { return mpCBuffers; }

    // ---- Binding ----
    void applyState(cDraw* draw, u32 pass);

    u32 mTechnique = 0;
    u32 mRenderFlags = DEFAULT_RENDER_FLAGS;
    u32 mParameterWord = PW_SCENE_17;
    u32 mOptions = 0;
    f32 mAnimationSpeed = 1.0f;
    u8 mSnapshot = 1;

protected:
    // The parameter of `row` whose slot number is that of `identity`.
    MaterialParameter* findEntry(u32 row, u32 identity) const;
    // The base binding's other pass kinds.
    bool bindFixedTechnique(cDraw* draw, u32 target);
    bool bindMask(cDraw* draw, u32 target);
    bool bindDepth(cDraw* draw, u32 target);
    bool bindMode(cDraw* draw, u32 target);
    bool bindReflectiveMap(cDraw* draw, u32 target);
    // The colour binding's adjustments after the states: the answer of begin.
    u32 adjustColourTarget(cDraw* draw, u32 target);
    // The base begin, then bindExtras whatever it answered; the map pass
    // keeps the map technique the base bound.
    u32 beginWithExtras(cDraw* draw, u32 sceneTarget) {
        const u32 passes = Material::begin(draw, sceneTarget);
        if (draw != nullptr && !isReflectiveMapPass(*draw)) bindExtras(draw);
        return passes;
    }
    // Skinned, rigid and toon binding with the pass index of the alpha test.
    void bindExtrasWithPasses(cDraw* draw, u32 alphaPass, u32 plainPass);
    // Context setters that compare first and mark what they change.
    static void setContextTechnique(cDraw* draw, u32 technique, u32 pass, u32 fallback);
    static void setContextBlend(cDraw* draw, BlendState* blend, u32 factor);
    static void setContextDepth(cDraw* draw, DepthStencilState* depth, u8 stencil);
    // Whether the context's slot holds the object of `identity`: its identity
    // word rebuilt, compared with the identity as given and as the loaded
    // package names the object of that slot number.
    static bool slotHolds(const cDraw& draw, u32 slot, u32 identity);
    // The value of the context's slot as a state object or texture.
    template <class T>
    static T* slotObject(const cDraw& draw, u32 slot) {
        return static_cast<T*>(const_cast<void*>(slotValue(draw, slot)));
    }
    static const void* slotValue(const cDraw& draw, u32 slot);
    // A block of max(descriptor size, `words`) words from the context's frame
    // memory, filled from the slot's block (or the defaults), and pointing the
    // slot at a block.
    static f32* newContextBlock(cDraw* draw, u32 slot, u32 words, bool fromDefaults);
    static void pointContextSlot(cDraw* draw, u32 slot, const void* block);

    BlendState* mpBlend = nullptr;
    RasterizerState* mpRasterizer = nullptr;
    DepthStencilState* mpDepthStencil = nullptr;
    DepthStencilState* mpAltDepthStencil = nullptr;
    u32 mDrawId = 0;
    u32 mBlendIdentity = DEFAULT_BLEND;
    MaterialParameter* mpParameters = nullptr;
    u8* mpBlock = nullptr;
    u64 mBlockSize = 0;
    KxVector4 mBlendFactor{0.0f, 0.0f, 0.0f, 1.0f};
    AnimationSlot mSlots[SLOT_COUNT];
    TargetTextureRecord* mpTargetRecords = nullptr;
    Animation* mpAnimation = nullptr;
    CBufferSystem* mpCBuffers = nullptr;
    u32* mpRows[ROW_NUM] = {};
    u32* mpRowBlock = nullptr;
    u32 mRowNum[ROW_NUM] = {};

private:
    bool convertTarget(MaterialParameter& entry, u32& targets1D, u32& targets2D);
    void copyRowsFrom(const Material& source);
    void evaluateClip(u32 slot, f32 step);
    KxVector2 readPair(u32 first, u32 second) const;
    void writePair(u32 first, u32 second, const KxVector2& value);
    void applyCommonState(cDraw* draw);
    void copyParameters(cDraw* draw) const;
    void bindAnimated(cDraw* draw);
};

class MaterialNull : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialNull)

public:
    static constexpr u32 TECHNIQUE_ID = 0x4AF70B74;
    MaterialNull() : Material(TECHNIQUE_ID) {}
};

// Stamps `object` as used by the frames `owner` was used in, then drops
// the reference: an object replaced while a frame in flight may draw with
// it outlives that frame.
void releaseUsedBy(const Resource& owner, Resource* object);

}  // namespace nDraw
