#pragma once
// uToneMapControl: the renderer's automatic exposure. For every view slot
// it draws in it measures the scene's brightness on the GPU (log-luminance
// reductions over the whole view and a centre rectangle), hands the value
// back through occlusion-query sample counts or a small texture, lets an
// adapted value follow it at a limited rate, remaps it by a curve and turns
// it into an exposure factor that it writes for every draw of the view.
#include "core/math/KxHermiteCurve.h"
#include "fx/filter/uFilter.h"
#include "render/scene/SceneUnits.h"

namespace nDraw {
class Query;
class Texture;
}  // namespace nDraw

class uToneMapControl : public uFilter, public cSceneToneMap {
    KX_DECLARE_CLASS(uToneMapControl)

public:
    static constexpr u32 SLOT_NUM = 10;
    static constexpr u32 RING_NUM = 4;
    static constexpr u32 RING_WIDTH = 16;
    static constexpr u32 QUERY_SIDE = 256;
    static constexpr u32 TONE_MAP_BLOCK_SLOT = 385;
    // Package objects: the tone-map shader, its block, the tone operator
    // and its four values.
    static constexpr u32 SHADER = 2969;
    static constexpr u32 VARIANT_LOG = 0;
    static constexpr u32 VARIANT_REDUCE = 1;
    static constexpr u32 VARIANT_AVERAGE = 2;
    static constexpr u32 VARIANT_QUERY = 3;
    static constexpr u32 SLOT_AVERAGE_BLOCK = 730;
    static constexpr u32 SLOT_OPERATOR = 1072;
    static constexpr u32 OPERATOR_FIRST = 2222;
    static constexpr u32 MEASURE_SCENE_INDEX = 20;
    static constexpr u32 MEASURE_PRIORITY = 10000;
    // 2^-16: a query count over the 65,536 samples of the query target.
    static constexpr f32 COUNT_SCALE = 1.5258789e-5f;

    uToneMapControl();
    ~uToneMapControl() override;
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;
    // The ring turned, the previous frame's measurements handed back, and
    // the served slots adapted.
    void move() override;
    void draw(cDraw& draw) override;
    // Block 385 and the tone operator for the draw's view slot.
    void apply(cDraw& context) override;

    // The measurement chain of the context's view slot.
    void drawLuminance(cDraw& draw);
    // One slot's adaptation towards `mAvgLuminance`.
    void adapt(u32 slot);
    // The measured value of a query count against the stored scale.
    static f32 countToLuminance(u32 count, f32 scale) { return f32(count) * scale * COUNT_SCALE; }

    nDraw::Texture* getRingTexture(u32 i) const { return i < RING_NUM ? mpAvgLuminance[i] : nullptr; }
    nDraw::Query* getQuery(u32 slot) const { return slot < SLOT_NUM ? mpLuminanceQuery[slot] : nullptr; }

    nDraw::Texture* mpLogScene = nullptr;
    nDraw::Texture* mpLogScene64 = nullptr;
    nDraw::Texture* mpLogScene16 = nullptr;
    nDraw::Texture* mpLogScene4 = nullptr;
    nDraw::Texture* mpLogScene4C = nullptr;
    u32 mToneMapType = 1;
    f32 mAvgLuminance[SLOT_NUM];
    f32 mCurLuminance[SLOT_NUM];
    f32 mToneMapFactor[SLOT_NUM];
    f32 mMidGray = 0.18f;
    f32 mMinLuminance = 0.1f;
    f32 mMaxLuminance = 50.0f;
    f32 mBtSensitivity = 0.05f;
    f32 mDkSensitivity = 0.05f;
    KxHermiteCurve mAdjustCurve;
    f32 mCenterRegion = 0.5f;
    f32 mCenterWeight = 0.5f;
    f32 mCompressRange = 2.0f;
    nDraw::Texture* mpAvgLuminance[RING_NUM] = {};
    f32 mLuminanceScale[RING_NUM][SLOT_NUM];
    nDraw::Texture* mpQueryTarget = nullptr;
    nDraw::Texture* mpQueryDepth = nullptr;
    nDraw::Query* mpLuminanceQuery[SLOT_NUM] = {};
    bool mQueryEnable = true;

private:
    void createTextures();
    void handBack();
    // One reduction pass into `target` over `source`'s rectangle `from`.
    void reduce(cDraw& draw, nDraw::Texture* target, nDraw::Texture* source, const cDraw::Rect& from);
    void drawQuery(cDraw& draw, u32 slot);
};
