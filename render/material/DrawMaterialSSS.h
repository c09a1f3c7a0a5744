#pragma once
// nDraw::MaterialSSS: skin-like surfaces whose light scatters under the
// surface. Besides the colour pass it renders, through extra passes, its
// light mask, its distortion and its irradiance into textures of its own,
// blurs the irradiance in a chain of up to six passes, and binds the blurred
// textures with a normalised kernel. Size and pass count come from its
// settings buffer, so an animation can change them at run time.
#include "render/material/DrawMaterial.h"

namespace nDraw {

class MaterialSSS : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialSSS)

public:
    static constexpr u32 TECHNIQUE_ID = 0xA48A5B88;
    static constexpr u32 SETTINGS = 0x97D312A5;
    static constexpr u32 PASS_MAX = 6;
    static constexpr u32 TEXTURE_SIZE_MAX = 4096;
    static constexpr u32 SLOT_KERNEL = 0x2A6;

    MaterialSSS();
    ~MaterialSSS() override;
    void buildPropertyList(KxPropertyList& list) override;

    void updateAnimation(f32 step) override;
    u32 begin(cDraw* draw, u32 sceneTarget) override;
    bool beginExtraPass(cDraw* draw, u32 pass) override;
    void endExtraPass(cDraw* draw, u32 pass) override;

    // Makes the textures of the current size and pass count (nothing unless
    // both are above 0); releaseTextures drops them all.
    void createTextures();
    void releaseTextures();
    void blurFirst(cDraw* draw, Texture* target);
    void blurNext(cDraw* draw, Texture* target, Texture* source);

    u32 getTextureSize() const { return mTextureSize; }
    u32 getPassCount() const { return mPassCount; }
    Texture* getPassTexture(u32 index) const { return index < PASS_MAX ? mpPassTextures[index] : nullptr; }
    Texture* getLightMaskTexture() const { return mpLightMaskTexture; }
    Texture* getDistortionTexture() const { return mpDistortionTexture; }
    Texture* getTempTexture() const { return mpTempTexture; }

private:
    void writeKernel(cDraw* draw);
    // Points the context at `texture` with its viewport.
    void targetTexture(cDraw* draw, Texture* texture);
    // Depth-stencil, rasterizer and blend of the passes into its textures.
    void offscreenStates(cDraw* draw);
    void blurSetup(cDraw* draw, Texture* target);
    void blurQuad(cDraw* draw);
    // One half of a blur step: `source` drawn into `into` in a direction.
    void blurHalf(cDraw* draw, Texture* into, u32 direction, u32 word, Texture* source);
    void bindTexture(cDraw* draw, u32 slot, Texture* texture, u32 hashBits);

    Texture* mpDistortionTexture = nullptr;
    Texture* mpTempTexture = nullptr;
    Texture* mpPassTextures[PASS_MAX] = {};
    Texture* mpLightMaskTexture = nullptr;
    u32 mTextureSize = 0;
    u32 mPassCount = 0;
};

}  // namespace nDraw
