#pragma once
// rCloud ("cld"): one cloud as up to 16 textured puffs: where each starts,
// how it drifts, how large it is and when it fades in, the random spreads
// applied when a cloud is built from it, the fade and growth rates, how long
// the cloud stays, the values handed to the cloud shader and its texture.
// Times and rates count resource frames: 30 a second when mIs30Fps is set,
// else 60.
//
// A file holds the magic "CLUD", the version 2, the seed, four bytes, two
// bytes of padding, the eight 16-entry tables, the scalars packed without
// alignment and the texture's path, NUL-terminated: 1,207 bytes plus the
// path's length.
#include "app/resource/cResource.h"
#include "core/math/KxColor.h"
#include "core/math/KxVector.h"

struct CloudParameters {
    static constexpr u32 PUFF_CAPACITY = 16;

    s16 mSeed = -1;  // negative: a fresh seed from the shared generator each build
    u8 mIs30Fps = 0;
    u8 mPuffNum = 0;
    u8 mOriented = 0;     // nonzero: quads turned by mAngle; zero: camera-facing
    u8 mMirrorFlags = 0;  // bit 0: mirror the width at random; bit 1: turn by 180 degrees at random
    KxVector3 mPosition[PUFF_CAPACITY] = {};
    KxVector3 mVelocity[PUFF_CAPACITY] = {};
    f32 mPuffSize[PUFF_CAPACITY] = {};  // half-heights
    u16 mStartTime[PUFF_CAPACITY] = {};
    u16 mTexRect[PUFF_CAPACITY][4] = {};  // u, v, width, height in texels
    KxVector3 mAngle[PUFF_CAPACITY] = {};  // degrees
    u32 mRotationOrder[PUFF_CAPACITY] = {};
    f32 mWidthScale[PUFF_CAPACITY] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    f32 mPositionSpread = 0.0f;
    f32 mVelocitySpread = 0.0f;
    f32 mSizeSpread = 0.0f;
    u16 mStartTimeSpread = 0;
    KxVector3 mSpareVector{};  // kept with the file, read by nothing
    f32 mFadeRate = 1.0f;
    f32 mSpareValue = 1.0f;  // kept with the file, read by nothing
    f32 mGrowthRate = 1.0f;
    u32 mShownTime = 7200;
    f32 mShaderValue[2] = {10000.0f, -10000.0f};
    f32 mSunScale[3] = {0.25f, 0.125f, 0.0625f};
    KxColor mColor[2] = {{255, 255, 255, 255}, {128, 128, 128, 255}};
};

class rCloud : public cResource, public CloudParameters {
    KX_DECLARE_CLASS(rCloud)

public:
    static constexpr u32 MAGIC = 0x44554C43;  // "CLUD"
    static constexpr u32 VERSION = 2;
    // The bytes of a file whose texture path is empty.
    static constexpr u32 FIXED_BYTES = 1207;
    // The reader's buffer for the texture path, with its NUL.
    static constexpr u32 PATH_CAPACITY = 259;

    rCloud();
    ~rCloud() override;
    const char* getExtension() override { return "cld"; }
    // Drops the texture of an earlier load first. False, the fields kept,
    // for a wrong magic or version, a file that ends before its path's NUL
    // and a puff count beyond the 16 table entries.
    bool load(KxStream& stream) override;
    // False when the stream did not take every byte.
    bool save(KxStream& stream) override;

    // Owned reference; null: the puffs draw untextured.
    cResource* mpTexture = nullptr;

private:
    void releaseTexture();
};
