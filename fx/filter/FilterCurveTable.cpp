#include "fx/filter/FilterCurveTable.h"

#include <cstring>

#include "core/math/KxColor.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

namespace nFilterCurveTable {

nDraw::Texture* createToneTable() {
    constexpr u32 kFormatRGBA8 = 7, kFormatSRGB = 9, kFormat10Bit = 6, kRenderTarget = 2, kTenBitSupport = 0x4;
    constexpr s32 kFloatColourMode = 2;
    constexpr u32 kWidth = 256, kWidthSRGB = 1024;
    const sRender* render = sRender::getInstance();
    const bool srgb = render != nullptr && render->mSRGBEnable;
    u32 format = kFormatRGBA8;
    if (srgb) {
        const nDraw::Scene* primary = render->mpPrimaryScene;
        const bool tenBit = primary != nullptr && primary->mHDRMode == kFloatColourMode &&
                            (render->getAdapterCaps().mFormatSupport & kTenBitSupport) != 0;
        format = tenBit ? kFormat10Bit : kFormatSRGB;
    }
    return nDraw::Texture::construct1D(srgb ? kWidthSRGB : kWidth, 1, 1, format, kRenderTarget, 0, nullptr, nullptr);
}


namespace {

constexpr u32 kTableLineList = 1;
constexpr u32 kTableClearAll = 15;

// The line's vertex: position and coordinate as float pairs, colour bytes.
struct LineVertex {
    f32 mPosition[2];
    f32 mCoord[2];
    u32 mColour;
};
static_assert(sizeof(LineVertex) == 20);

KxHermiteCurve makeIdentityCurve() {
    KxHermiteCurve curve;
    for (u32 i = 0; i < u32(KxHermiteCurve::KEY_COUNT); ++i) {
        curve.key[i] = i == 0 ? 0.0f : 1.0f;
        curve.value[i] = i == 0 ? 0.0f : 1.0f;
    }
    return curve;
}

}  // namespace

const KxHermiteCurve& identityCurve() {
    static const KxHermiteCurve kIdentity = makeIdentityCurve();
    return kIdentity;
}

void draw(cDraw& draw, nDraw::Texture* table, const KxHermiteCurve* const (&curves)[CHANNEL_NUM], u32 work) {
    if (table == nullptr || !draw.pushState(false)) return;
    draw.setScreenPassRaster();
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, nFilterSlots::DEPTH_STATE));
    draw.setRenderTarget(table->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(cDraw::Rect{0, 0, s32(table->getWidth()), 1});
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    draw.clear(kTableClearAll, white, 1.0f, 0);
    draw.setStreamLayout(0, draw.identityOf(LINE_LAYOUT));
    draw.setTopology(kTableLineList);
    draw.setTechnique(draw.identityOf(nFilterSlots::FILTER_SHADER), 0);
    draw.setShaderObject(nFilterSlots::PIXEL_WORK, work);
    const u32 colour = kxDefaultBlendFactor.toWord();
    for (u32 channel = 0; channel < CHANNEL_NUM; ++channel) {
        const KxHermiteCurve* curve = curves[channel];
        if (curve == nullptr) continue;
        if (f32* keys = draw.setConstantBuffer(SLOT_CURVE, true, 4 * u32(KxHermiteCurve::KEY_COUNT))) {
            for (u32 k = 0; k < u32(KxHermiteCurve::KEY_COUNT); ++k) {
                const f32 row[4] = {curve->key[k], curve->value[k], 0.0f, 0.0f};
                std::memcpy(keys + 4 * k, row, sizeof(row));
            }
        }
        draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, BLEND_RED_ONLY + channel));
        draw.setBlendFactor(colour);
        const LineVertex line[2] = {{{-1.0f, 0.0f}, {0.0f, 0.0f}, colour}, {{1.0f, 0.0f}, {1.0f, 0.0f}, colour}};
        draw.beginDraw();
        if (void* vertices = draw.allocVertices(2, sizeof(LineVertex))) std::memcpy(vertices, line, sizeof(line));
        draw.endDraw();
    }
    draw.popState(false);
}

}  // namespace nFilterCurveTable
