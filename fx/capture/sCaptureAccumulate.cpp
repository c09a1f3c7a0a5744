// The accumulation image of sCapture: source pixels added into 16-bit sums,
// and the averaged rows read back for the writers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/io/KxStream.h"
#include "fx/capture/sCapture.h"
#include "render/device/sRender.h"

namespace {

constexpr f32 kGammaOut = 0.45454544f;

struct TileOrigin {
    u32 mX, mY;
};

TileOrigin tileOrigin(u32 scaling, u32 tile) {
    switch (scaling) {
    case 3: return {tile & 1, tile >> 1};
    case 4: return {tile & 3, tile >> 2};
    case 5: return {tile & 7, tile >> 3};
    case 6: return {tile & 15, tile >> 4};
    default: return {0, 0};
    }
}

bool sRGBEnabled() {
    const sRender* render = sRender::getInstance();
    return render != nullptr && render->mSRGBEnable;
}

f32 halfToFloat(u16 half) {
    const u32 exponent = (half >> 10) & 0x1F;
    const u32 mantissa = half & 0x3FF;
    f32 magnitude = exponent == 0    ? std::ldexp(f32(mantissa), -24)
                    : exponent == 31 ? (mantissa == 0 ? INFINITY : NAN)
                                     : std::ldexp(f32(mantissa | 0x400), s32(exponent) - 25);
    return (half & 0x8000) != 0 ? -magnitude : magnitude;
}

// An unsigned small float of 5 exponent bits and `mantissaBits` mantissa bits.
f32 smallFloat(u32 bits, u32 mantissaBits) {
    const u32 exponent = bits >> mantissaBits;
    const u32 mantissa = bits & ((1u << mantissaBits) - 1);
    if (exponent == 0) return std::ldexp(f32(mantissa), -14 - s32(mantissaBits));
    if (exponent == 31) return mantissa == 0 ? INFINITY : NAN;
    return std::ldexp(f32(mantissa | (1u << mantissaBits)), s32(exponent) - 15 - s32(mantissaBits));
}

// x 255 truncated; out of range (and not a number) gives 255.
u32 floatByte(f32 value) {
    const f32 scaled = value * 255.0f;
    return scaled >= 0.0f && scaled <= 255.0f ? u32(scaled) : 255u;
}

u32 tenBitByte(u32 value, bool sRGB) {
    f32 unit = f32(value) / 1023.0f;
    if (sRGB) unit = std::pow(unit, kGammaOut);
    return u32(unit * 255.0f);
}

struct Pixel {
    u32 mR, mG, mB, mA;
};

// One source pixel by the draw layer's format code; false for formats the
// capture does not read.
bool convertPixel(const u8* at, u32 format, const u8 (&gamma)[256], bool sRGB, Pixel* out) {
    u32 word = 0;
    std::memcpy(&word, at, 4);
    switch (format) {
    case 2: {
        u16 half[4];
        std::memcpy(half, at, 8);
        *out = {floatByte(halfToFloat(half[0])), floatByte(halfToFloat(half[1])), floatByte(halfToFloat(half[2])),
                floatByte(halfToFloat(half[3]))};
        return true;
    }
    case 6:
    case 46:
        *out = {tenBitByte(word & 0x3FF, sRGB), tenBitByte((word >> 10) & 0x3FF, sRGB),
                tenBitByte((word >> 20) & 0x3FF, sRGB), (word >> 30) * 85};
        return true;
    case 7:
    case 9: *out = {at[0], at[1], at[2], at[3]}; return true;
    case 38:
        *out = {std::min(u32(std::fabs(smallFloat(word & 0x7FF, 6)) * 255.0f), 255u),
                std::min(u32(std::fabs(smallFloat((word >> 11) & 0x7FF, 6)) * 255.0f), 255u),
                std::min(u32(std::fabs(smallFloat(word >> 22, 5)) * 255.0f), 255u), 255u};
        return true;
    case 39:
    case 40: *out = {at[2], at[1], at[0], at[3]}; return true;
    case 45: *out = {gamma[at[1]], gamma[at[2]], gamma[at[3]], at[0]}; return true;
    default: return false;
    }
}

u32 bytesPerPixel(u32 format) { return format == 2 ? 8u : 4u; }

} // namespace

void sCapture::accumulate(s32 sample, const void* pixels, u32 rowPitch, u32 format) {
    if (mpStream == nullptr || pixels == nullptr || mSourceWidth == 0 || mSourceHeight == 0) return;
    const u32 stepX = mOutputWidth * 256 / mSourceWidth;
    const u32 stepY = mOutputHeight * 256 / mSourceHeight;
    const u32 tile = (u32(sample) % mSamplesPerFrame) / (mAntiAliasing * mMotionBlur);
    const TileOrigin origin = tileOrigin(mScaling, tile);
    const bool sRGB = sRGBEnabled();
    u8 gamma[256];
    for (u32 i = 0; i < 256; ++i) gamma[i] = sRGB ? u8(std::pow(f32(i) / 255.0f, kGammaOut) * 255.0f) : u8(i);
    const u32 rowBytes = mOutputWidth * u32(sizeof(Sums));
    const u8* source = static_cast<const u8*>(pixels);
    for (u32 i = 0; i < mSourceHeight; ++i) {
        const u32 row = (origin.mY * 256 + i * stepY) >> 8;
        if (row >= mOutputHeight) continue;
        mpStream->seek(s32(row * rowBytes), 0);
        if (mpRowBits[row] != 0) {
            mpStream->read(mpRow, rowBytes);
        } else {
            mpRowBits[row] = 1;
            std::memset(mpRow, 0, rowBytes);
        }
        const u8* line = source + u64(i) * rowPitch;
        for (u32 p = 0; p < mSourceWidth; ++p) {
            Pixel pixel;
            const u32 column = (origin.mX * 256 + p * stepX) >> 8;
            if (column >= mOutputWidth || !convertPixel(line + u64(p) * bytesPerPixel(format), format, gamma, sRGB,
                                                        &pixel)) {
                continue;
            }
            Sums& sums = mpRow[column];
            sums.mR = u16(sums.mR + pixel.mR);
            sums.mG = u16(sums.mG + pixel.mG);
            sums.mB = u16(sums.mB + pixel.mB);
            sums.mA = u16(sums.mA + pixel.mA);
        }
        mpStream->seek(s32(row * rowBytes), 0);
        mpStream->write(mpRow, rowBytes);
    }
}

bool sCapture::readRow(u32 row) {
    const u32 rowBytes = mOutputWidth * u32(sizeof(Sums));
    // A row no render reached holds no sums yet: it is black, not stale.
    if (mpStream == nullptr || mpRowBits[row] == 0) {
        std::memset(mpRow, 0, rowBytes);
        return mpStream != nullptr;
    }
    mpStream->seek(s32(row * rowBytes), 0);
    return mpStream->read(mpRow, rowBytes) == rowBytes;
}

void sCapture::convertRow24(u8* out) const {
    const u32 divisor = getDivisor();
    for (u32 x = 0; x < mOutputWidth; ++x) {
        out[x * 3 + 0] = u8(mpRow[x].mB / divisor);
        out[x * 3 + 1] = u8(mpRow[x].mG / divisor);
        out[x * 3 + 2] = u8(mpRow[x].mR / divisor);
    }
    std::memset(out + mOutputWidth * 3, 0, getRowSize24() - mOutputWidth * 3);
}

void sCapture::convertRow32(u8* out) const {
    const u32 divisor = getDivisor();
    const bool sRGB = sRGBEnabled();
    for (u32 x = 0; x < mOutputWidth; ++x) {
        u8* pixel = out + x * 4;
        const u32 alpha = mpRow[x].mA / divisor;
        pixel[0] = u8(mpRow[x].mB / divisor);
        pixel[1] = u8(mpRow[x].mG / divisor);
        pixel[2] = u8(mpRow[x].mR / divisor);
        if (mAlpha == 0) {
            pixel[3] = 255;
        } else if (mAlpha == 1) {
            // Alpha recovery: the colour before it was blended over black.
            const f32 opacity = f32(alpha) / 255.0f;
            f32 channel[3] = {f32(pixel[2]) / 255.0f, f32(pixel[1]) / 255.0f, f32(pixel[0]) / 255.0f};
            if (sRGB) for (f32& c : channel) c = std::pow(c, 2.2f);
            if (opacity < 1.0f) {
                for (f32& c : channel) c *= 1.0f / (1.0f - opacity);
                const f32 largest = std::max({channel[0], channel[1], channel[2], 1.0f});
                for (f32& c : channel) c /= largest;
            }
            if (sRGB) for (f32& c : channel) c = std::pow(c, kGammaOut);
            pixel[0] = u8(channel[2] * 255.0f);
            pixel[1] = u8(channel[1] * 255.0f);
            pixel[2] = u8(channel[0] * 255.0f);
            pixel[3] = u8((1.0f - opacity) * 255.0f);
        } else {
            pixel[3] = u8(alpha);
        }
    }
}

bool sCapture::fillFrame24(u8* out) {
    const u32 rowSize = getRowSize24();
    for (u32 i = 0; i < mOutputHeight; ++i) {
        if (!readRow(mOutputHeight - 1 - i)) return false;
        convertRow24(out + u64(i) * rowSize);
    }
    return true;
}
