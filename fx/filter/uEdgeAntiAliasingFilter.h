#pragma once
// uEdgeAntiAliasingFilter: smooths geometry edges found from depth (and
// colour) right after the opaque scene (stage 14) or, with transparent
// objects included, last in stage 18. A debug mode draws the edge weights
// into a texture instead.
#include "fx/filter/uFilter.h"

namespace nDraw {
class Scene;
}

class uEdgeAntiAliasingFilter : public uFilter {
    KX_DECLARE_CLASS(uEdgeAntiAliasingFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 134217726;
    static constexpr u32 LAST_PRIORITY = (1u << 27) - 1;
    static constexpr u32 OPAQUE_STAGE = 14;
    static constexpr u32 TRANSPARENT_STAGE = 18;
    static constexpr u32 TRANSPARENT_INDEX = 17;
    // Package objects: the detection option and its second value, the two
    // resolves, the weight view and the block.
    static constexpr u32 OPTION_DETECTION = 2289;
    static constexpr u32 WORK_RESOLVE_FIRST = 2291;
    static constexpr u32 WORK_EDGE_WEIGHT = 2293;
    static constexpr u32 SLOT_EDGE_BLOCK = 739;
    static constexpr s32 TYPE_NUM = 2;

    uEdgeAntiAliasingFilter() { mPriority = DEFAULT_PRIORITY; }
    ~uEdgeAntiAliasingFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // The detection value and the resolve work of the types, clamped to 0-1.
    u32 detectionValue() const { return OPTION_DETECTION + u32(clampType(mEdgeDetectionType)); }
    u32 resolveWork() const { return WORK_RESOLVE_FIRST + u32(clampType(mAntiAliasingType)); }
    static s32 clampType(s32 type) { return type < 0 ? 0 : type >= TYPE_NUM ? TYPE_NUM - 1 : type; }
    // The frame target set keeps its copies reduced: the copy is made after
    // the pass rather than before it.
    static bool isReduced(const nDraw::Scene& scene);
    // With `bind`, colour target 0 of `index` is bound (no depth); then
    // `rect` of the current colour target is copied into that index's copy
    // at the rectangle's corner.
    static void copyBack(cDraw& draw, const nDraw::Scene& scene, const cDraw::Rect& rect, u32 index, bool bind);

    nDraw::Texture* getTempTexture() const { return mpTempTexture; }
    // Holds a reference of its own to the weight view's target.
    void setTempTexture(nDraw::Texture* texture);

    s32 mEdgeDetectionType = 0;
    s32 mAntiAliasingType = 0;
    f32 mDepthFactor = 4.0f;
    f32 mDepthMinimum = 0.00001f;
    f32 mSamplingFactor = 0.5f;
    bool mEnableTransparent = true;
    bool mCheckEdgeWeight = false;

private:
    nDraw::Texture* mpTempTexture = nullptr;
};
