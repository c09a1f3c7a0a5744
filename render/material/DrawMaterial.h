#pragma once
// nDraw::Material: the draw material (least form: its technique identity);
// nDraw::MaterialNull: the default material the shader system makes for
// models that name no known material.
#include "render/objects/DrawResource.h"

class cDraw;

namespace nDraw {

class Material : public Resource {
    KX_DECLARE_CLASS(nDraw::Material)

public:
    Material() = default;
    ~Material() override = default;

    // The identity of the technique the material draws with.
    virtual u32 getTechniqueId() const { return 0; }

    // Binds the material into `draw` before its draws; the number of passes
    // it draws (0 draws nothing). Binds the technique, pass 0, one pass.
    virtual u32 begin(cDraw* draw, u32 sceneTarget);
    // Prepares extra pass `pass` (0 for the second pass); false skips it.
    virtual bool beginExtraPass(cDraw* draw, u32 pass);
    virtual void endExtraPass(cDraw* draw, u32 pass);

    // A new instance of the material's class with its state; null when
    // there is no memory.
    virtual Material* clone() const;
    // Advances the material's animation by `delta` frames.
    virtual void updateAnimation(f32 delta);
    // Whether an animation of the material is running.
    virtual bool isAnimating() const { return false; }
    // The shader-object handle bound to the row-0 parameter that `handle`
    // names (its id in the low 12 bits); 0 when the material has none.
    virtual u32 getParameterObject(u32 handle) const;

    // Animated parameters are copied for every draw while set; model units
    // clear it on their own instances, which bind the animation data itself.
    bool mPerDrawCopy = true;
};

class MaterialNull : public Material {
    KX_DECLARE_CLASS(nDraw::MaterialNull)

public:
    static constexpr u32 TECHNIQUE_ID = 0x4af70b74;

    u32 getTechniqueId() const override { return TECHNIQUE_ID; }
    Material* clone() const override;
};

}  // namespace nDraw
