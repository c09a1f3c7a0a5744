#pragma once
// Heat haze: the scene colour is copied and drawn again through a quad at
// the effect's near distance, shifted by a scrolling noise inside an
// altitude band and a distance range, and, by type, by a refraction map that
// the units of the refraction pass draw (blurred for type 2) or by the depth
// of a heat-source model (type 3). Its targets are made when the type is set.
#include "app/unit/cUnit.h"
#include "core/math/KxMatrix44.h"

class cResource;
namespace nDraw {
class Texture;
}

class uMirage : public cUnit {
    KX_DECLARE_CLASS(uMirage)

public:
    static constexpr const char* NOISE_TEXTURE = "system\\filter\\VolumeNoise";
    static constexpr u32 TYPE_NONE = 0;
    static constexpr u32 TYPE_REFRACTION = 1;
    static constexpr u32 TYPE_BLURRED_REFRACTION = 2;
    static constexpr u32 TYPE_HEAT_MODEL = 3;
    static constexpr u32 SECTION_PASS_MASK = 0x800;
    static constexpr u32 COMPOSITE_SCENE_TARGET = 17;
    static constexpr u32 MIRAGE_TECHNIQUE = 2986;
    static constexpr u32 BLUR_TAPS = 5;
    // The composite's blocks.
    static constexpr u32 RANGE_BLOCK = 816;
    static constexpr u32 NOISE_BLOCK = 817;
    static constexpr u32 REFRACTION_BLOCK = 818;
    static constexpr u32 DEPTH_BLOCK = 819;

    // Draws a model's primitives with their own vertex shaders; the model
    // layer sets it (a heat model is not drawn without it).
    using ModelDrawHook = void (*)(cDraw& draw, cResource* model);
    static void setModelDrawHook(ModelDrawHook hook) { sModelDrawHook = hook; }
    static ModelDrawHook getModelDrawHook() { return sModelDrawHook; }

    // Loads the noise texture; makes no target.
    uMirage();
    ~uMirage() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Scrolls the noise.
    void move() override;
    void draw(cDraw& draw) override;

    u32 getQuality() const { return mQuality; }
    // A new quality remakes the current type's targets at its size.
    void setQuality(u32 quality);
    u32 getType() const { return mType; }
    // A new type releases the targets and makes those of types 1-3.
    void setType(u32 type);
    cResource* getHeatModel() const { return mpHeatModel; }
    void setHeatModel(cResource* model);
    void releaseTargets();

    // 1, 2 or 4 for qualities 0-2, else 1.
    static u32 resolutionDivisor(u32 quality);
    // -4096 x (n + 1), n the near distance's whole part within 0-32767.
    static s32 compositePriority(f32 nearDistance);
    // The heat model's world transform: the x, y and z output rows, each
    // with its translation last.
    static void heatModelRows(const KxVector3& scale, const KxVector3& rotation, const KxVector3& position,
                              f32 (&rows)[12]);

    // The composite's blocks, switches and mask texture for the settings.
    void bindCompositeOptions(cDraw& draw);

    nDraw::Texture* getDepthTarget() const { return mpDepthTarget; }
    nDraw::Texture* getSectionTarget() const { return mpSectionTarget; }
    nDraw::Texture* getBlurTarget() const { return mpBlurTarget; }

    f32 mNear = 5000.0f;
    f32 mFar = 100000.0f;
    f32 mMinAltitude = -50.0f;
    f32 mMinThresholdAltitude = 50.0f;
    f32 mMaxThresholdAltitude = 450.0f;
    f32 mMaxAltitude = 500.0f;
    bool mNoise = true;
    cResource* mpNoiseTexture = nullptr;
    KxVector3 mNoiseOffset{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector4 mNoiseDir{-0.0f, -1.0f, -0.0f, -0.0f};
    KxVector3 mCurrentOffset{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mNoiseSpeed = 0.005f;
    f32 mNoiseScale = 1.0f;
    f32 mBias = 0.02f;
    f32 mBlurDispersion = 5.0f;
    bool mRefraction = false;
    f32 mRefractConst = -0.05f;
    nDraw::Texture* mpRefractionMap = nullptr;
    bool mDepthBlend = false;
    f32 mDepth = 200.0f;
    nDraw::Texture* mpHeatDepth = nullptr;
    f32 mHeatHeight = 100.0f;
    KxVector3 mHeatModelScl{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mHeatModelRot{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mHeatModelPos{0.0f, 0.0f, 0.0f, 0.0f};
    bool mDebug = false;

private:
    void drawHeatDepth(cDraw& draw, u32 sceneTarget, u32 priority);
    void drawSection(cDraw& draw, u32 sceneTarget, u32 priority);
    void blurRefractionMap(cDraw& draw, nDraw::Texture* map);
    void drawComposite(cDraw& draw, nDraw::Texture* copy);
    void createTargets();

    nDraw::Texture* mpDepthTarget = nullptr;
    nDraw::Texture* mpSectionTarget = nullptr;
    nDraw::Texture* mpBlurTarget = nullptr;
    cResource* mpHeatModel = nullptr;
    u32 mQuality = 0;
    u32 mType = 0;

    static ModelDrawHook sModelDrawHook;
};
