#pragma once
// The material classes that differ from nDraw::Material only in their
// technique identity and small additions: the constant material, the
// skinned and rigid families (an extra binding after begin), the toon
// material with its ramp texture and the outline material with its
// settings buffer. The standard and subsurface materials have their own files.
#include "render/material/DrawMaterial.h"

namespace nDraw {

class MaterialConstant : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialConstant)

public:
    static constexpr u32 TECHNIQUE_ID = 0x56870B8B;
    MaterialConstant() : Material(TECHNIQUE_ID) {}
};

class MaterialSkin : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialSkin)

public:
    static constexpr u32 TECHNIQUE_ID = 0x63B21B7A;
    MaterialSkin() : Material(TECHNIQUE_ID) {}
    u32 begin(cDraw* draw, u32 sceneTarget) override { return beginWithExtras(draw, sceneTarget); }
    void bindExtras(cDraw* draw) override { bindExtrasWithPasses(draw, 3, 2); }

protected:
    explicit MaterialSkin(u32 technique) : Material(technique) {}
};

class MaterialSkinDecal : public MaterialSkin {
    KX_DECLARE_CLASS(nDraw::MaterialSkinDecal)

public:
    static constexpr u32 TECHNIQUE_ID = 0x920F1B7B;
    MaterialSkinDecal() : MaterialSkin(TECHNIQUE_ID) {}
    void bindExtras(cDraw* draw) override { bindExtrasWithPasses(draw, 1, 0); }
};

class MaterialSkinDecalVC : public MaterialSkin {
    KX_DECLARE_CLASS(nDraw::MaterialSkinDecalVC)

public:
    static constexpr u32 TECHNIQUE_ID = 0xD4D85B7C;
    MaterialSkinDecalVC() : MaterialSkin(TECHNIQUE_ID) {}
    void bindExtras(cDraw* draw) override { bindExtrasWithPasses(draw, 1, 0); }
};

class MaterialNonSkin : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialNonSkin)

public:
    static constexpr u32 TECHNIQUE_ID = 3452230582u;
    MaterialNonSkin() : Material(TECHNIQUE_ID) {}
    u32 begin(cDraw* draw, u32 sceneTarget) override { return beginWithExtras(draw, sceneTarget); }
    void bindExtras(cDraw* draw) override { bindExtrasWithPasses(draw, 1, 0); }

protected:
    explicit MaterialNonSkin(u32 technique) : Material(technique) {}
};

class MaterialNonSkinDecal : public MaterialNonSkin {
    KX_DECLARE_CLASS(nDraw::MaterialNonSkinDecal)

public:
    static constexpr u32 TECHNIQUE_ID = 3358624695u;
    MaterialNonSkinDecal() : MaterialNonSkin(TECHNIQUE_ID) {}
};

class MaterialNonSkinDecalVC : public MaterialNonSkin {
    KX_DECLARE_CLASS(nDraw::MaterialNonSkinDecalVC)

public:
    static constexpr u32 TECHNIQUE_ID = 3454102456u;
    MaterialNonSkinDecalVC() : MaterialNonSkin(TECHNIQUE_ID) {}
};

// A ramp texture of 256 x 2 texels baked from the curve in its buffer.
class MaterialToon : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialToon)

public:
    static constexpr u32 TECHNIQUE_ID = 550251449u;
    static constexpr u32 RAMP_BUFFER = 0x798AA350;
    static constexpr u32 SLOT_RAMP = 0x41B;
    static constexpr u32 RAMP_WIDTH = 256;

    MaterialToon();
    ~MaterialToon() override;
    u32 begin(cDraw* draw, u32 sceneTarget) override { return beginWithExtras(draw, sceneTarget); }
    Material* clone() override;
    void onParametersBuilt() override { rebuildRamp(); }
    void bindExtras(cDraw* draw) override;
    // Bakes the buffer's curve into both rows; nothing without the buffer
    // or the texture.
    void rebuildRamp();
    Texture* getRampTexture() const { return mpRamp; }

private:
    Texture* mpRamp = nullptr;
};

// Outline colour, thickness and emphasis in their own buffer; the thickness
// stands for the alpha begin tests.
class MaterialOutline : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialOutline)

public:
    static constexpr u32 TECHNIQUE_ID = 0x90AF1B82;
    static constexpr u32 OUTLINE_BUFFER = 0x7D91328E;

    MaterialOutline() : Material(TECHNIQUE_ID) {}
    void setBaseColor(const KxVector4& colour) override;
    KxVector4 getBaseColor() const override;
    f32 getThickness() const { return element(3); }
    void setThickness(f32 value) { setElement(3, value); }
    f32 getEmphasis() const { return element(4); }
    void setEmphasis(f32 value) { setElement(4, value); }

private:
    // The outline buffer's data when it holds the five settings, else null.
    f32* outlineData() const;
    f32 element(u32 index) const;
    void setElement(u32 index, f32 value);
};

}  // namespace nDraw
