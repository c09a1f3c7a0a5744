#pragma once
// uOutlineFilter: outlines around units. Type 1 draws the units of the
// outline draw mode once more inside out, pushed out by a thickness in
// pixels; type 2 is one full-screen pass over the scene's stencil values;
// types 3-5 detect edges in the stencil values and depth with up to four
// detectors into a full-size texture, optionally smooth it (at full or
// half size) and lay it over the frame. Colours, a depth fade and the
// composite's blend are shared by all.
#include "core/math/KxVector.h"
#include "fx/filter/uFilter.h"

namespace nDraw {
class Texture;
}

class uOutlineFilter : public uFilter {
    KX_DECLARE_CLASS(uOutlineFilter)

public:
    // One detector: a kind, a range of stencil values and of view depths.
    class Detector : public KxObject {
        KX_DECLARE_CLASS(uOutlineFilter::Detector)

    public:
        static constexpr s32 KIND_OFF = 0;
        static constexpr s32 KIND_GEOMETRY = 4;
        void buildPropertyList(KxPropertyList& list) override;

        s32 mType = KIND_OFF;
        u32 mIDStart = 0;
        u32 mIDEnd = 255;
        f32 mDepthStart = 0.0f;
        f32 mDepthEnd = 300.0f;
        f32 mDepthBias = 0.01f;
    };

    static constexpr u32 DETECTOR_NUM = 4;
    static constexpr s32 TYPE_GEOMETRY = 1;
    static constexpr s32 TYPE_STENCIL = 2;
    static constexpr s32 TYPE_SCREEN_FIRST = 3;
    static constexpr s32 TYPE_SCREEN_LAST = 5;
    static constexpr u16 OUTLINE_DRAW_MODE = 0x1000;
    // Package objects: the outline block (42 words the Part's way, then
    // the detector kinds in words 44-47 for the shaders) and the detector
    // switches (on, geometry).
    static constexpr u32 SLOT_OUTLINE_BLOCK = 652;
    static constexpr u32 OUTLINE_BLOCK_WORDS = 48;
    static constexpr u32 SLOT_SWITCH_BLOCK = 653;
    static constexpr u32 SWITCH_BLOCK_WORDS = 8;
    static constexpr u32 SLOT_FURTHER = 1822;
    // The blend the units' outline pass draws into the edge texture with.
    static constexpr u32 SLOT_UNIT_EDGE_BLEND = 412;
    static constexpr u32 SLOT_FADE = 1827;
    static constexpr u32 FADE_ON = 1830;
    static constexpr u32 SLOT_DETECTOR_FIRST = 1832;
    static constexpr u32 DETECTOR_EMPTY = 1831;
    static constexpr u32 DETECTOR_KIND_FIRST = 1836;  // kinds 1-3: 1836-1838
    static constexpr u32 SLOT_COMPOSITE = 1839;
    static constexpr u32 COMPOSITE_FIRST = 1840;  // one colour 1840-1842, several 1843-1845
    static constexpr u32 SLOT_DETECTION = 1846;
    static constexpr u32 WORK_PRE_PASS = 1859;
    static constexpr u32 WORK_COMPOSITE_SMOOTHED = 1860;
    static constexpr u32 WORK_COMPOSITE_WITH_PRE = 1861;
    static constexpr u32 WORK_COMPOSITE = 1863;
    static constexpr u32 WORK_DETECT = 1864;
    static constexpr u32 WORK_STENCIL = 1865;
    static constexpr u32 BLEND_ALPHA = 650;
    static constexpr u32 BLEND_ADD = 651;
    static constexpr u32 BLEND_GUI = 408;
    static constexpr u32 SLOT_STENCIL_TEXTURE = 849;
    static constexpr u32 SLOT_SCENE_TEXTURE = 871;
    static constexpr u32 SAMPLER_POINT = 388;
    static constexpr u32 SAMPLER_LINEAR = 389;
    static constexpr u32 SCENE_INDEX_GEOMETRY_SORT = 17;
    static constexpr u32 SCENE_INDEX_MAIN = 12;
    static constexpr u32 SCENE_INDEX_DETECT = 1;
    static constexpr u32 SCENE_INDEX_SMOOTH = 24;
    static constexpr u32 SCENE_INDEX_SCREEN = 22;

    uOutlineFilter();
    ~uOutlineFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    s32 getOutlineType() const { return mOutlineType; }
    // The four working textures exist exactly while the type is 3 or more.
    void setOutlineType(s32 type);

    // The outline block's words for a viewport `viewportHeight` pixels high
    // under a projection whose [1][1] term is `projectionYY`, and the
    // switch block's eight floats.
    void outlineWords(f32 viewportHeight, f32 projectionYY, f32 (&words)[OUTLINE_BLOCK_WORDS]) const;
    void switchWords(f32 (&words)[SWITCH_BLOCK_WORDS]) const;

    void drawStencilOutline(cDraw& draw);
    void drawScreenOutline(cDraw& draw);

    nDraw::Texture* getTemp1() const { return mpTemp1; }
    nDraw::Texture* getTemp2() const { return mpTemp2; }
    nDraw::Texture* getTempMini1() const { return mpTempMini1; }
    nDraw::Texture* getTempMini2() const { return mpTempMini2; }

    s32 mFilterType = 0;
    Detector mDetector[DETECTOR_NUM];
    s32 mCompositeType = 0;
    u32 mFilterLevel = 0;
    bool mMultiColor = false;
    KxVector4 mColor[DETECTOR_NUM];
    bool mFadeEnable = false;
    f32 mFadeStart = 0.0f;
    f32 mFadeEnd = 10000.0f;
    f32 mFadeLimite = 0.0f;
    f32 mGeometryThick = 2.0f;
    bool mGeometryIDTest = false;

private:
    void releaseTargets();
    void createTargets();
    // Blocks 652 and 653 and the detector, composite and fade parameters.
    void setUp(cDraw& draw);
    // The blend of the composite type (others keep the current one).
    void applyCompositeBlend(cDraw& draw) const;
    void drawGeometry(cDraw& draw);
    // The units of the outline draw mode with their faces swapped.
    void drawOutlineUnits(cDraw& draw);
    // The smoothing passes; the texture holding the result.
    nDraw::Texture* smooth(cDraw& draw, nDraw::Texture* depth, cDraw::Rect& viewport, cDraw::QuadSize& size);

    s32 mOutlineType = 0;
    nDraw::Texture* mpTemp1 = nullptr;
    nDraw::Texture* mpTemp2 = nullptr;
    nDraw::Texture* mpTempMini1 = nullptr;
    nDraw::Texture* mpTempMini2 = nullptr;
};
