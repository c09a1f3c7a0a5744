#pragma once
// uColorCorrectFilter: grades the finished image. Up to sixteen correctors
// multiplied into one colour matrix, three tone curves baked into a 1D table,
// a per-channel gamma and an optional 3D colour table, with a strength that
// fades with the distance (and, for callers that set them, the view angle
// and screen edge) of a world position.
//
// cColorCorrectParam holds everything the draw reads, so that the
// multi-region filter can keep one block per region and draw each with the
// same drawCorrection.
#include "core/math/KxHermiteCurve.h"
#include "core/math/KxMatrix44.h"
#include "fx/filter/cCorrectorParam.h"
#include "fx/filter/uFilter.h"

class cResource;
class rTexture;
namespace nDraw {
class Texture;
}

class cColorCorrectParam {
public:
    static constexpr u32 CORRECTOR_NUM = 16;
    static constexpr u32 TONE_TABLE_WIDTH = 256;
    static constexpr u32 TONE_TABLE_WIDTH_SRGB = 1024;

    // Every setting at its default; no tone table yet.
    cColorCorrectParam();
    // Releases the tone table and the 3D table.
    ~cColorCorrectParam() { releaseTextures(); }
    cColorCorrectParam(const cColorCorrectParam&) = delete;
    cColorCorrectParam& operator=(const cColorCorrectParam&) = delete;

    static const KxHermiteCurve& identityCurve();
    // Creates the 1D tone table (replacing one held) and answers it; null
    // when it could not be made.
    nDraw::Texture* createToneMapTexture();
    void releaseTextures();
    bool hasAllTextures() const { return mpToneMap != nullptr; }
    // Every setting of `other`; this block keeps its own textures (it takes
    // its own reference to the 3D table resource).
    void copySettings(const cColorCorrectParam& other);
    // The 3D colour table: one reference of its own, the old one released.
    void setVolumeTexture(rTexture* texture);
    rTexture* getVolumeTexture() const { return mpVolumeColorCorrect; }

    // The product of the enabled correctors' matrices, corrector 0 first.
    void updateColorMatrix();
    // The distance fade over start..end, on when either is not 0.
    void setDistanceFade(f32 start, f32 end) {
        mStartZ = start;
        mEndZ = end;
        mAttenuationEnable = start != 0.0f || end != 0.0f ? 1u : 0u;
    }

    bool curvesChanged() const;
    bool matrixChanged() const;

    cCorrectorParam mCorrectors[CORRECTOR_NUM];
    KxVector3 mPos{};
    KxMatrix44 mColorMatrix = KxMatrix44::identity();
    KxHermiteCurve mToneCurveR = identityCurve();
    KxHermiteCurve mToneCurveG = identityCurve();
    KxHermiteCurve mToneCurveB = identityCurve();
    KxVector3 mGamma{1.0f, 1.0f, 1.0f, 0.0f};
    nDraw::Texture* mpToneMap = nullptr;
    f32 mStartZ = 0.0f;
    f32 mEndZ = 0.0f;
    u32 mAttenuationEnable = 0;
    KxVector3 mLightDir{0.0f, 0.0f, 1.0f, 0.0f};
    f32 mAngleStart = 0.0f;
    f32 mAngleEnd = 0.0f;
    f32 mAngleFloor = 0.0f;
    bool mAngleAttenuationEnable = false;
    bool mAngleBothSides = false;
    bool mAngleUseMin = false;
    bool mEdgeAttenuationEnable = false;
    f32 mEdgeFadeWidth = 0.0f;
    f32 mEdgeFloor = 0.0f;
    u32 mVolumeInterpolateQuality = 0;

private:
    rTexture* mpVolumeColorCorrect = nullptr;
};

class uColorCorrectFilter : public uFilter {
    KX_DECLARE_CLASS(uColorCorrectFilter)

public:
    static constexpr u32 CORRECTOR_NUM = cColorCorrectParam::CORRECTOR_NUM;
    static constexpr u32 DEFAULT_PRIORITY = 26000;

    // Package objects of the correction pass.
    static constexpr u32 SLOT_MATRIX = 718;
    static constexpr u32 SLOT_GAMMA = 719;
    static constexpr u32 SLOT_STRENGTH = 720;
    static constexpr u32 SLOT_CURVE = 509;
    static constexpr u32 SLOT_TONE_TABLE = 977;
    static constexpr u32 SLOT_VOLUME_TABLE = 852;
    static constexpr u32 SLOT_VOLUME_LOOKUP = 2151;
    static constexpr u32 VOLUME_LOOKUP_SMOOTH = 2150;
    static constexpr u32 WORK_PLAIN = 2148;
    static constexpr u32 WORK_TONE_TABLE = 2149;
    static constexpr u32 WORK_VOLUME = 2152;
    static constexpr u32 WORK_VOLUME_SRGB = 2153;
    static constexpr u32 WORK_DRAW_CURVE = 2154;
    static constexpr u32 BLEND_RED_ONLY = 419;
    static constexpr u32 LINE_LAYOUT = 5;
    static constexpr u32 TONE_TABLE_PRIORITY = 1000;

    class Corrector : public KxObject, public cCorrectorParam {
        KX_DECLARE_CLASS(Corrector)

    public:
        // A corrector at its defaults from its class's allocator; null when
        // the allocator has none.
        static Corrector* create() { return static_cast<Corrector*>(DTI.newInstance()); }
        void buildPropertyList(KxPropertyList& list) override;
    };

    uColorCorrectFilter();
    // A filter from its class's allocator; null when the allocator has none.
    static uColorCorrectFilter* create() { return static_cast<uColorCorrectFilter*>(DTI.newInstance()); }
    void buildPropertyList(KxPropertyList& list) override;
    // Rebuilds the colour matrix from the enabled correctors.
    void move() override;
    void draw(cDraw& draw) override;

    // One correction of `block` at `strength` for `owner`'s stage; records
    // nothing for a neutral block, without a frame target set or in stereo.
    static void drawCorrection(cDraw& draw, const uFilter& owner, cColorCorrectParam& block, f32 strength);

    const KxHermiteCurve& getToneCurveRGB() const { return mParam.mToneCurveR; }
    void setToneCurveRGB(const KxHermiteCurve& curve);
    f32 getStartZ() const { return mParam.mStartZ; }
    void setStartZ(f32 value);
    f32 getEndZ() const { return mParam.mEndZ; }
    void setEndZ(f32 value);
    rTexture* getVolumeTexture() const { return mParam.getVolumeTexture(); }
    void setVolumeTexture(rTexture* texture) { mParam.setVolumeTexture(texture); }

    Corrector mCorrector[CORRECTOR_NUM];
    cColorCorrectParam mParam;

private:
    KxObject* getCorrectorValue(u32 index) { return index < CORRECTOR_NUM ? &mCorrector[index] : nullptr; }
    u32 getCorrectorCount() const { return CORRECTOR_NUM; }
    void resizeNothing(u32) {}
    nDraw::Texture* getToneMap() const { return mParam.mpToneMap; }
    void setToneMap(nDraw::Texture*) {}
    void updateAttenuationEnable();
};
