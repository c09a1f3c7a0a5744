#include "fx/filter/cCorrectorParam.h"

#include <cmath>

namespace {

constexpr f32 kCorrectorLuma[3] = {0.29891f, 0.58661f, 0.11448f};
// RGB to YCbCr (rows R, G, B, offset; columns Y, Cb, Cr) and back.
constexpr f32 kCorrectorToYcc[4][4] = {{0.29891f, -0.16874f, 0.5f, 0.0f},
                                       {0.58661f, -0.33126f, -0.41869f, 0.0f},
                                       {0.11448f, 0.5f, -0.08131f, 0.0f},
                                       {0.0f, 0.0f, 0.0f, 1.0f}};
constexpr f32 kCorrectorFromYcc[4][4] = {{1.0f, 1.0f, 1.0f, 0.0f},
                                         {0.0f, -0.34414f, 1.772f, 0.0f},
                                         {1.402f, -0.71414f, 0.0f, 0.0f},
                                         {0.0f, 0.0f, 0.0f, 1.0f}};
// The luma weights times (240, 200, 145) / 255.
constexpr f32 kCorrectorSepia[3][3] = {{0.281327f, 0.234439f, 0.169968f},
                                       {0.552104f, 0.460086f, 0.333563f},
                                       {0.107746f, 0.089788f, 0.065096f}};
constexpr f32 kCorrectorSepiaShift[3] = {0.156863f, 0.0f, -0.0784314f};

KxMatrix44 correctorFromRows(const f32 (&rows)[4][4]) {
    KxMatrix44 out;
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 4; ++j) out.m[i][j] = rows[i][j];
    }
    return out;
}

// Gain k and offset o on each channel.
void correctorChannels(KxMatrix44& out, const f32 (&k)[3], const f32 (&o)[3]) {
    out = KxMatrix44::identity();
    for (u32 i = 0; i < 3; ++i) {
        out.m[i][i] = k[i];
        out.m[3][i] = o[i];
    }
}

// Y' = k Y + o, Cb and Cr kept, through YCbCr.
void correctorLuma(KxMatrix44& out, f32 k, f32 o) {
    KxMatrix44 scale = KxMatrix44::identity();
    scale.m[0][0] = k;
    scale.m[3][0] = o;
    out = correctorFromRows(kCorrectorToYcc) * scale * correctorFromRows(kCorrectorFromYcc);
}

// Kinds 6 and 7: towards black below 0.5, towards white above.
void correctorBlackWhite(f32 f, f32& k, f32& o) {
    if (f <= 0.5f) {
        k = f + f;
        o = 0.0f;
        return;
    }
    const f32 h = (f - 0.5f) + (f - 0.5f);
    k = 1.0f - h;
    o = h;
}

void correctorHue(KxMatrix44& out, f32 fx) {
    const f32 theta = fx * 3.1415927f - 1.5707964f;
    const f32 s = std::sin(theta), c = std::cos(theta);
    const f32 t = s * s * 0.33333334f, u = s * c * 0.57735f;
    const f32 a = 1.0f - 4.0f * t, b = 2.0f * t + 2.0f * u, d = 2.0f * t - 2.0f * u;
    out = KxMatrix44::identity();
    const f32 rows[3][3] = {{a, b, d}, {d, a, b}, {b, d, a}};
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j) out.m[i][j] = rows[i][j];
    }
}

void correctorSaturationLuma(KxMatrix44& out, f32 fx) {
    out = KxMatrix44::identity();
    const f32 scaled[3] = {0.59782f, 1.17322f, 0.22896f};
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j) out.m[i][j] = kCorrectorLuma[i] - scaled[i] * fx;
        out.m[i][i] += 2.0f * fx;
    }
}

// Column `column` of the identity becomes (fx, fy, fz).
void correctorMixer(KxMatrix44& out, u32 column, const KxVector3& f) {
    out = KxMatrix44::identity();
    out.m[0][column] = f.x;
    out.m[1][column] = f.y;
    out.m[2][column] = f.z;
}

}  // namespace

KxMatrix44& cCorrectorParam::makeMatrix(KxMatrix44& out) const {
    const f32 f[3] = {mFactor.x, mFactor.y, mFactor.z};
    const f32 g[3] = {mFactor2.x, mFactor2.y, mFactor2.z};
    f32 k[3], o[3];
    out = KxMatrix44::identity();
    switch (mType) {
        case KIND_HUE:
            correctorHue(out, f[0]);
            break;
        case KIND_CONTRAST:
            for (u32 i = 0; i < 3; ++i) k[i] = 2.0f * f[i], o[i] = 0.5f - f[i];
            correctorChannels(out, k, o);
            break;
        case KIND_LUMA_CONTRAST:
            correctorLuma(out, 2.0f * f[0], 0.5f - f[0]);
            break;
        case KIND_SATURATION_AVERAGE:
            for (u32 i = 0; i < 3; ++i) {
                for (u32 j = 0; j < 3; ++j) out.m[i][j] = 0.33333f - 0.66666f * f[i];
                out.m[i][i] += 2.0f * f[i];
            }
            break;
        case KIND_SATURATION_LUMA:
            correctorSaturationLuma(out, f[0]);
            break;
        case KIND_BLACK_WHITE:
            for (u32 i = 0; i < 3; ++i) correctorBlackWhite(f[i], k[i], o[i]);
            correctorChannels(out, k, o);
            break;
        case KIND_LUMA_BLACK_WHITE:
            correctorBlackWhite(f[0], k[0], o[0]);
            correctorLuma(out, k[0], o[0]);
            break;
        case KIND_GAIN:
            for (u32 i = 0; i < 3; ++i) k[i] = f[i], o[i] = 0.0f;
            correctorChannels(out, k, o);
            break;
        case KIND_LUMA_GAIN:
            correctorLuma(out, f[0], 0.0f);
            break;
        case KIND_INPUT_LEVELS:
            // Meeting ends would give an infinite gain: the corrector is left out.
            if (g[0] == f[0] || g[1] == f[1] || g[2] == f[2]) break;
            for (u32 i = 0; i < 3; ++i) k[i] = 1.0f / (g[i] - f[i]), o[i] = -f[i] / (g[i] - f[i]);
            correctorChannels(out, k, o);
            break;
        case KIND_LUMA_INPUT_LEVELS:
            if (g[0] == f[0]) break;
            correctorLuma(out, 1.0f / (g[0] - f[0]), -f[0] / (g[0] - f[0]));
            break;
        case KIND_OUTPUT_LEVELS:
            for (u32 i = 0; i < 3; ++i) k[i] = g[i] - f[i], o[i] = f[i];
            correctorChannels(out, k, o);
            break;
        case KIND_LUMA_OUTPUT_LEVELS:
            correctorLuma(out, g[0] - f[0], f[0]);
            break;
        case KIND_SEPIA:
            for (u32 i = 0; i < 3; ++i) {
                for (u32 j = 0; j < 3; ++j) out.m[i][j] = kCorrectorSepia[i][j] - 2.0f * f[0] * kCorrectorSepia[i][j];
                out.m[i][i] += 2.0f * f[0];
            }
            break;
        case KIND_SEPIA_OFFSET:
            correctorSaturationLuma(out, f[0]);
            for (u32 j = 0; j < 3; ++j) out.m[3][j] = (1.0f - 2.0f * f[0]) * kCorrectorSepiaShift[j];
            break;
        case KIND_NEGATIVE:
            for (u32 i = 0; i < 3; ++i) k[i] = -1.0f, o[i] = 1.0f;
            correctorChannels(out, k, o);
            break;
        case KIND_LUMA_NEGATIVE:
            correctorLuma(out, -1.0f, 1.0f);
            break;
        case KIND_GREY_WEIGHTS: {
            const f32 sum = f[0] + f[1] + f[2];
            const f32 s = sum > 0.0f ? 1.0f / sum : sum;
            for (u32 i = 0; i < 3; ++i) {
                for (u32 j = 0; j < 3; ++j) out.m[i][j] = f[i] * s;
            }
            break;
        }
        case KIND_RED_MIXER:
        case KIND_GREEN_MIXER:
        case KIND_BLUE_MIXER:
            correctorMixer(out, mType - KIND_RED_MIXER, mFactor);
            break;
        case KIND_ADD:
        case KIND_SUBTRACT: {
            const f32 sign = mType == KIND_ADD ? 1.0f : -1.0f;
            for (u32 j = 0; j < 3; ++j) out.m[3][j] = sign * f[j];
            break;
        }
        default:
            break;
    }
    return out;
}
