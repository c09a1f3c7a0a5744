#pragma once
// uFog: the base of the fog units (abstract). A fog unit is a scene unit of
// kind 5: it registers with the scene when made and lends its fog block,
// textures and shader-interface choices to every draw the scene picks it
// for. The base holds the height fog (a vertical band of its own colour,
// optionally shaped by a height map) and the optional fog volume, a model
// or an implicit surface placed by a position, rotation and scale, whose
// faces it draws into depth targets that another owner supplies.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"
#include "render/device/cDraw.h"
#include "render/scene/SceneUnits.h"

class cResource;
class rImplicitSurface;
namespace nDraw {
class Texture;
}

class uFog : public cUnit, public cSceneFog {
    KX_DECLARE_CLASS(uFog)

public:
    static constexpr u32 FOG_BLOCK_SLOT = 553;
    static constexpr u32 FOG_BLOCK_WORDS = 20;
    // Interface objects the fog binds, and the height variants' values.
    static constexpr u32 SLOT_DIFFUSE_BLEND = 1303;
    static constexpr u32 DIFFUSE_BLEND_ON = 1304;
    static constexpr u32 SLOT_HEIGHT = 1306;
    static constexpr u32 SLOT_HEIGHT2 = 1307;
    static constexpr u32 HEIGHT_TYPE1 = 1308;
    static constexpr u32 HEIGHT_TYPE2 = 1309;
    static constexpr u32 HEIGHT_NO_VOLUME = 1310;
    static constexpr u32 HEIGHT_VOLUME = 1311;
    static constexpr u32 HEIGHT_VOLUME_PRECISE = 1313;
    static constexpr u32 SLOT_COLOUR = 1323;
    static constexpr u32 SLOT_COLOUR2 = 1330;
    // Textures: the height map and the four volume targets.
    static constexpr u32 SLOT_HEIGHT_MAP = 874;
    static constexpr u32 SLOT_FRONT_DEPTH = 875;
    static constexpr u32 SLOT_BACK_DEPTH = 876;
    static constexpr u32 SLOT_FRONT_COPY = 877;
    static constexpr u32 SLOT_BACK_COPY = 878;
    // The volume's passes: the world-matrix block, its transform variant,
    // the surface and model shaders.
    static constexpr u32 SLOT_WORLD_BLOCK = 381;
    static constexpr u32 SLOT_TRANSFORM = 1347;
    static constexpr u32 TRANSFORM_UNIT = 1348;
    static constexpr u32 SLOT_TRANSFORM_EXTRA = 1628;
    static constexpr u32 SURFACE_SHADER = 2950;
    static constexpr u32 MODEL_SHADER = 2954;
    static constexpr u32 SURFACE_LAYOUT = 55;
    // The own pass's scene-target indexes of render types 1 and 2.
    static constexpr u32 RENDER_TYPE1_INDEX = 16;
    static constexpr u32 RENDER_TYPE2_INDEX = 21;

    enum Target : u32 { TARGET_FRONT, TARGET_BACK, TARGET_SPARE, TARGET_FRONT_COPY, TARGET_BACK_COPY, TARGET_NUM };

    uFog();
    ~uFog() override;
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;
    u32 getFogMask() const override { return mFogMask; }
    // The volume's world matrix.
    void move() override;
    // The base rows of the fog block and the height variants.
    void update() override;
    // The volume targets no pass will read.
    void postMove() override { releaseTargets(); }
    void releaseTargets();
    // Nothing in the base.
    void apply(cDraw& context) override;

    // The volume's front and, with high precision, back faces into the
    // depth targets, each followed by its copy. A volume model is drawn by
    // the model library's hook (models lie above this library); without one
    // only the surface draws.
    void drawVolumeDepth(cDraw& draw);
    // The viewport becomes `rect`; one screen quad over `source` of a
    // texture of `size` texels.
    static void drawScreenQuad(cDraw& draw, const cDraw::Rect& rect, const cDraw::Rect& source, cDraw::QuadSize size);
    // A target supplied for the volume passes (held by reference).
    void setTarget(Target which, nDraw::Texture* texture);
    nDraw::Texture* getTarget(Target which) const { return which < TARGET_NUM ? mpTargets[which] : nullptr; }
    bool hasVolume() const { return mpModel != nullptr || mpImplicitSurface != nullptr; }
    const f32* getFogBlock() const { return mFogBlock; }
    const f32* getWorldMatrix() const { return mWorld; }
    u32 getHeightVariant() const { return mHeightVariant; }
    u32 getHeightVariant2() const { return mHeightVariant2; }
    u32 getColourVariant() const { return mColourVariant; }
    u32 getColourVariant2() const { return mColourVariant2; }
    nDraw::Texture* getHeightMapTexture() const;

    s32 mRenderType = 0;
    s32 mHeightType = 0;
    u32 mFogMask = 1;
    f32 mHeightStart = 100.0f;
    f32 mHeightEnd = 0.0f;
    f32 mHeightDensity = 1.0f;
    KxVector3 mHeightColor{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mUVOffset[2] = {};
    f32 mUVScale = 1.0f;
    f32 mHeightSlopeBias = 0.5f;
    KxVector3 mMobileFogParam{1.0f, 1.0f, 1.0f, 0.0f};
    cResource* mpHeightMap = nullptr;
    KxVector3 mPos{};
    KxQuaternion mQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mScale{1.0f, 1.0f, 1.0f, 0.0f};
    cResource* mpModel = nullptr;
    cResource* mpImplicitSurface = nullptr;
    bool mUseHighPrecisionModel = false;
    bool mLegacyMode = false;

    // Draws a volume model's primitives (the shader and world block bound).
    using VolumeModelHook = void (*)(cDraw& draw, cResource* model);
    static void setVolumeModelHook(VolumeModelHook hook) { sVolumeModelHook = hook; }
    static VolumeModelHook getVolumeModelHook() { return sVolumeModelHook; }

protected:
    // The textures and interface objects every lent fog binds.
    void bindVolumeTextures(cDraw& draw) const;
    // The own pass's stage: index 16 last (type 1) or 21 first.
    void selectPassTarget(cDraw& draw) const;
    // The frame copied into the colour-copy texture of the pass's stage
    // when the frame target set's mode is not 2; that copy (null when none).
    nDraw::Texture* copyFrameForPass(cDraw& draw) const;

    u32 mColourVariant = 1324;
    u32 mColourVariant2 = 1332;
    u32 mHeightVariant = SLOT_HEIGHT;
    u32 mHeightVariant2 = SLOT_HEIGHT2;
    alignas(16) f32 mFogBlock[FOG_BLOCK_WORDS] = {};

private:
    void drawVolumeFaces(cDraw& draw, bool back, const f32 (&view)[16], const f32 (&projection)[16]);
    void drawVolumeSurface(cDraw& draw, const rImplicitSurface& surface);

    static VolumeModelHook sVolumeModelHook;
    f32 mWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    nDraw::Texture* mpTargets[TARGET_NUM] = {};
};
