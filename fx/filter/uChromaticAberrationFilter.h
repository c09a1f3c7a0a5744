#pragma once
// uChromaticAberrationFilter: splits the colour channels like a cheap
// lens, sampling red, green and blue at different radial offsets from the
// viewport centre, with softness taken from a three-level pyramid of the
// frame (each level blurred from the one above), an optional distortion
// texture and optional per-channel tone curves baked into a tone map.
#include "core/math/KxHermiteCurve.h"
#include "fx/filter/uFilter.h"

class uChromaticAberrationFilter : public uFilter {
    KX_DECLARE_CLASS(uChromaticAberrationFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1;
    static constexpr u32 PYRAMID_LEVELS = 3;
    // Package objects.
    static constexpr u32 SLOT_LENS_BLOCK = 746;
    static constexpr u32 LENS_BLOCK_WORDS = 12;
    static constexpr u32 WORK_BLUR = 2325;
    static constexpr u32 WORK_COPY = 2399;
    static constexpr u32 WORK_SPLIT = 2323;
    static constexpr u32 WORK_SPLIT_TONED = 2324;
    static constexpr u32 WORK_TONE_CURVE = 2154;
    static constexpr u32 OPTION_DISTORTION = 2321;
    static constexpr u32 VALUE_DISTORTION_TEXTURE = 2322;
    static constexpr u32 SLOT_DISTORTION_TEXTURE = 905;
    static constexpr u32 SLOT_TONE_MAP = 977;
    static constexpr u32 SAMPLER_POINT = 388;
    static constexpr u32 SAMPLER_LINEAR = 389;
    static constexpr u32 SAMPLER_PYRAMID = 398;
    static constexpr u32 BLIT_SAMPLER = 388;
    static constexpr u32 TONE_MAP_STAGE = 20;
    static constexpr u32 TONE_MAP_PRIORITY = 1000;

    // Makes the pyramid, its two temporary levels and the tone map.
    uChromaticAberrationFilter();
    ~uChromaticAberrationFilter() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // Level `level`'s viewport for a viewport (l, t, r, b) of a W x H
    // target, on a level of `width` x `height`.
    static cDraw::Rect levelViewport(const cDraw::Rect& viewport, u32 targetWidth, u32 targetHeight, u32 width,
                                     u32 height);
    // Block 746 for viewport fractions P = l / W, Q = r / W, S = t / H, R = b / H.
    void lensWords(f32 p, f32 q, f32 s, f32 r, f32 (&words)[LENS_BLOCK_WORDS]) const;
    // The tone curves are drawn and read only when on with samples.
    bool usesToneMap() const { return mToneCurve && mSampleCount != 0; }

    nDraw::Texture* getPyramid() const { return mpTexture; }
    nDraw::Texture* getTempTexture(u32 index) const { return index < 2 ? mpTempTexture[index] : nullptr; }
    nDraw::Texture* getToneMap() const { return mpToneMap; }
    cResource* getDistortionTexture() const { return mpDistortionTexture; }
    void setDistortionTexture(cResource* texture);

    f32 mDistortion = -1.0f;
    f32 mSoftness = 0.0f;
    f32 mScaler = 1.0f;
    f32 mFocusBegin = 1000.0f;
    f32 mFocusEnd = 100.0f;
    bool mUseMask = false;
    bool mToneCurve = false;
    u32 mSampleCount = 2;
    KxHermiteCurve mToneCurveR;
    KxHermiteCurve mToneCurveG;
    KxHermiteCurve mToneCurveB;

private:
    void drawPyramid(cDraw& draw, nDraw::Texture* copy, const cDraw::Rect& viewport, u32 width, u32 height);
    void drawToneMap(cDraw& draw);

    cResource* mpDistortionTexture = nullptr;
    nDraw::Texture* mpToneMap = nullptr;
    nDraw::Texture* mpTexture = nullptr;
    nDraw::Texture* mpTempTexture[2] = {};
};
