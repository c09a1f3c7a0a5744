// Shader and parameter selection for a run of primitive tags: the state
// word's vertex type and feature flags choose the technique, slot variants,
// parameter blocks, record textures and the alpha test of the draw.
#include <cstring>

#include "geometry/shape/KxShapeValues.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/cPrimObj.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kPrimitiveShader = 0xDEA6DB9F;
constexpr u32 kIndirectShader = 0xD2659BA0;
// The float shader parameter every primitive draw's shader key carries.
constexpr u32 kShaderParameter = 1407826806;

bool high(u64 stateWord, u32 bit) { return (stateWord >> (32 + bit) & 1) != 0; }
bool low(u64 stateWord, u32 bit) { return (stateWord >> bit & 1) != 0; }
u32 vertexTypeOf(u64 stateWord) { return u32(stateWord & nPrim::STATE_TYPE_MASK); }

// The parameter's 32-bit word `n`.
u32 wordOf(const void* parameter, u32 n) {
    u32 word;
    std::memcpy(&word, static_cast<const u8*>(parameter) + 4 * n, 4);
    return word;
}
f32 floatOf(const void* parameter, u32 n) {
    f32 value;
    std::memcpy(&value, static_cast<const u8*>(parameter) + 4 * n, 4);
    return value;
}

// The slot takes the variant when the condition holds, else its own default.
void choose(cDraw& draw, u32 slot, bool condition, u32 variant) { draw.bindDefault(slot, condition ? variant : slot); }

}  // namespace

u32 sPrimitive::setupShaders(cDraw& draw, u64 stateWord, ParamCache& cache, const void* const* params) {
    setupTopology(draw, stateWord);
    const u32 pixelMode = selectPixelMode(stateWord);
    const u32 blendClass = selectBlendClass(draw, stateWord, pixelMode);
    choose(draw, 2350, high(stateWord, 8), 2351);
    setupConstants(draw, stateWord, cache, params);
    bindRecordTextures(draw, stateWord, pixelMode);
    choose(draw, 2079, high(stateWord, 18), 2080);
    choose(draw, 2386, high(stateWord, 26), 2387);

    const bool b22 = high(stateWord, 22);
    const bool b63 = high(stateWord, 31);
    u32 format = 0;
    switch (vertexTypeOf(stateWord)) {
        case 1: case 3: case 19:
            draw.bindDefault(2340, 2340), draw.bindDefault(2344, 2344), draw.bindDefault(2090, 2090);
            // Bit 22: particle polygon vertices (classes 3 and 19) and
            // texture-line strips (class 1), laid out as the decals' with
            // 4.12 texture coordinates.
            format = b22 ? DECAL_FORMAT : 0x814BA04D;
            break;
        case 2:
            draw.bindDefault(2340, b22 ? 2342 : 2341), draw.bindDefault(2344, 2347), draw.bindDefault(2090, 2090);
            format = b22 ? RIBBON_CELL_FORMAT : RIBBON_RUN_FORMAT;
            break;
        case 4: case 20:
            draw.bindDefault(2340, 2342), draw.bindDefault(2344, b22 ? 2345 : 2346), draw.bindDefault(2090, 2091);
            format = b22 ? PARTICLE_BILLBOARD_FORMAT : 0x2818504B;
            break;
        case 9: case 11:
            draw.bindDefault(2415, 2415), draw.bindDefault(2411, 2411), draw.bindDefault(2090, 2090);
            // Type 9 with a texture record: the 2D effects' ribbons, whose
            // texture coordinates are 4.12 numbers as the decals' are (their
            // untextured meshes carry none).
            format = vertexTypeOf(stateWord) == 9 && (stateWord >> 16 & 0x3FF) != 0 ? DECAL_FORMAT : 0x814BA04D;
            break;
        case 10:
            draw.bindDefault(2415, b22 ? 2418 : 2417), draw.bindDefault(2411, 2412), draw.bindDefault(2090, 2090);
            format = 0x55CE204C;
            break;
        case 13:
            draw.bindDefault(2415, 2418), draw.bindDefault(2411, b63 ? 2414 : 2413), draw.bindDefault(2090, 2091);
            format = 0xCCC7404A;
            break;
        case 17: case 18:
            draw.bindDefault(2340, 2342), draw.bindDefault(2344, vertexTypeOf(stateWord) == 17 ? 2348 : 2349);
            draw.bindDefault(2090, 2091), draw.bindDefault(2388, 2389), draw.bindDefault(2390, 2391);
            format = vertexTypeOf(stateWord) == 17 ? 0x64435048 : 0xED029049;
            break;
        default:
            break;
    }
    if (format != 0) draw.setStreamLayout(0, format);
    if (mPrimAlphaClip > 0.0f) {
        draw.setAlphaTest(true, 4, u32(mPrimAlphaClip * 255.0f));
    } else {
        draw.setAlphaTest(false, 7, 0);
    }
    return blendClass;
}

void sPrimitive::setupTopology(cDraw& draw, u64 stateWord) {
    const u32 type = vertexTypeOf(stateWord);
    if (low(stateWord, 3)) {
        draw.setTechnique(kIndirectShader, 0);
    } else {
        draw.setTechnique(kPrimitiveShader, type == 17 || type == 18 ? 1 : type == 19 || type == 20 ? 2 : 0);
    }
    draw.setShaderParameter(kShaderParameter);
    if (type == 19 || type == 20) draw.bindDefault(2392, type == 20 ? 2393 : 2392);
}

u32 sPrimitive::selectPixelMode(u64 stateWord) const {
    const auto h = [stateWord](u32 bit) { return high(stateWord, bit); };
    if (h(19)) return 7;
    if (h(5) || h(31)) return 1;
    if (h(11)) return mParallaxEnable ? 5 : 0;
    if (h(0) && h(21)) return 12;
    if (h(0) && h(24)) return 10;
    if (h(0) && h(25)) return 11;
    if (h(0)) return 3;
    if (h(21)) return 9;
    if (h(10)) return 4;
    if (h(20)) return 8;
    if (h(9)) return 2;
    return 0;
}

u32 sPrimitive::blendClassOf(u64 stateWord, u32 pixelMode) {
    if (low(stateWord, 3) || high(stateWord, 12)) return 0;
    if (pixelMode == 3 || (pixelMode >= 9 && pixelMode <= 12)) return 2;
    static constexpr u8 kClasses[cBlendState::MODE_NUM] = {2, 1, 3, 3, 3, 2, 2, 3, 3, 3, 1, 1, 3, 3, 3, 3, 1,
                                                           2, 1, 3, 3, 3, 2, 2, 3, 3, 3, 1, 1, 3, 3, 3, 3, 1};
    const u32 mode = u32(stateWord >> nPrim::STATE_BLEND_SHIFT & nPrim::STATE_BLEND_MASK);
    return mode < cBlendState::MODE_NUM ? kClasses[mode] : 0;
}

u32 sPrimitive::selectBlendClass(cDraw& draw, u64 stateWord, u32 pixelMode) {
    // Per pixel mode: the slots 2352, 2358 and 2354.
    const bool modeTwoSet = pixelMode == 2 || ((pixelMode == 3 || (pixelMode >= 9 && pixelMode <= 11)) && high(stateWord, 9));
    if (pixelMode == 4) {
        draw.bindDefault(2352, 2353), draw.bindDefault(2358, 2359), draw.bindDefault(2354, 2357);
    } else if (modeTwoSet) {
        draw.bindDefault(2352, 2353), draw.bindDefault(2358, 2358), draw.bindDefault(2354, 2355);
    } else if (pixelMode == 8) {
        draw.bindDefault(2352, 2353), draw.bindDefault(2358, 2358), draw.bindDefault(2354, 2356);
    } else {
        draw.bindDefault(2352, 2352), draw.bindDefault(2358, 2358), draw.bindDefault(2354, 2354);
    }
    const bool parallax = pixelMode == 5;
    choose(draw, 2369, parallax, 2370), choose(draw, 2380, parallax, 2381), choose(draw, 2382, parallax, 2383);
    const bool lit = pixelMode == 3 || (pixelMode >= 9 && pixelMode <= 12);
    static constexpr u32 kSlot2068[13] = {2068, 2068, 2068, 2071, 2068, 2068, 2068, 2068, 2068, 2069, 2073, 2074, 2077};
    draw.bindDefault(2062, lit ? 2062 : 2063);
    draw.bindDefault(2064, lit ? 2065 : 2064);
    draw.bindDefault(2068, kSlot2068[pixelMode]);
    draw.bindDefault(2059, pixelMode == 12 ? 2059 : 2060);
    choose(draw, 2419, high(stateWord, 31), 2420);

    const u32 blendClass = blendClassOf(stateWord, pixelMode);
    static constexpr u32 kClassSlots[4][2] = {{2360, 2364}, {2361, 2365}, {2362, 2364}, {2363, 2364}};
    draw.bindDefault(2360, kClassSlots[blendClass][0]);
    draw.bindDefault(2364, kClassSlots[blendClass][1]);
    return blendClass;
}

void sPrimitive::setupConstants(cDraw& draw, u64 stateWord, ParamCache& cache, const void* const* params) {
    const u32 type = vertexTypeOf(stateWord);
    const auto parameter = [params](u32 n) { return params != nullptr ? params[n] : nullptr; };
    // Takes P<n> when it is enabled and differs from the cached one.
    const auto take = [&](u32 n, bool enabled) {
        if (!enabled || parameter(n) == cache.mpParams[n]) return false;
        cache.mpParams[n] = parameter(n);
        return true;
    };
    const auto block = [&](u32 slot, const void* source, std::initializer_list<u32> words, std::initializer_list<f32> zeros) {
        f32 out[32] = {};
        u32 k = 0;
        if (source != nullptr) {
            for (u32 w : words) out[k++] = floatOf(source, w);
        } else {
            for (f32 z : zeros) out[k++] = z;
        }
        draw.setConstants(slot, out, u32(std::max(words.size(), zeros.size())));
    };
    if (take(0, high(stateWord, 7)) && parameter(0) != nullptr) {
        // P0 places the primitive for the lights: words 0-2 the centre, word
        // 3 the light group.
        if (sScene* scene = sScene::getInstance()) {
            const void* p0 = parameter(0);
            const KxSphere sphere{{floatOf(p0, 0), floatOf(p0, 1), floatOf(p0, 2)}, 10.0f};
            scene->accumulateLights(draw, wordOf(p0, 3), 7, sphere);
            scene->setupLocalLights(draw, wordOf(p0, 3), 0, sphere);
        }
    }
    if (take(1, high(stateWord, 5))) block(695, parameter(1), {0, 1, 2, 3}, {0, 0, 0, 0});
    if (take(2, high(stateWord, 16))) {
        f32 out[4] = {};
        if (const void* p2 = parameter(2)) out[0] = floatOf(p2, 0), out[1] = floatOf(p2, 1), out[2] = floatOf(p2, 2), out[3] = 16.0f;
        draw.setConstants(692, out, 4);
    }
    if (take(3, high(stateWord, 19))) block(693, parameter(3), {0, 1, 2, 3}, {0, 0, 0, 0});
    if (take(4, high(stateWord, 23))) block(694, parameter(4), {0, 1, 2, 8, 4, 5, 6, 9}, {0, 0, 0, 0, 0, 0, 0, 0});
    if (take(5, type == 17 || type == 18) && parameter(5) != nullptr) {
        // Words 3, 6 and 7 keep the block's earlier values.
        const void* p5 = parameter(5);
        if (f32* out = draw.writeConstants(698, 28)) {
            for (u32 w = 0; w < 3; ++w) out[w] = floatOf(p5, w);
            out[4] = floatOf(p5, 3), out[5] = floatOf(p5, 4);
            for (u32 b = 0; b < 4; ++b) {
                out[8 + b] = f32(wordOf(p5, 5) >> (8 * b) & 0xFF) / 255.0f;
                out[12 + b] = f32(wordOf(p5, 6) >> (8 * b) & 0xFF) / 255.0f;
            }
            for (u32 w = 0; w < 12; ++w) out[16 + w] = floatOf(p5, 8 + w);
        }
    }
    if (take(6, high(stateWord, 29) || high(stateWord, 30))) primitiveWriteP6Block(draw, parameter(6));
    if (take(7, high(stateWord, 31))) {
        // With P7, words 0-3 keep the block's earlier values.
        static constexpr f32 kNoP7[8] = {0, 0, 0, 0, 1.0f, 0, 1.0f, 1.0f};
        if (f32* out = draw.writeConstants(697, 8)) {
            const void* p7 = parameter(7);
            for (u32 w = p7 != nullptr ? 4 : 0; w < 8; ++w) out[w] = p7 != nullptr ? floatOf(p7, w) : kNoP7[w];
        }
    }
    if (take(8, high(stateWord, 11) && high(stateWord, 27))) {
        block(701, parameter(8), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 0});
        block(702, parameter(8), {10, 11}, {0.1f, 0.38f});
    }
    if (take(9, type == 20)) {
        block(701, parameter(9), {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 0});
        block(703, parameter(9), {9, 10}, {0.5f, 0.3f});
    }

    if (high(stateWord, 5) || high(stateWord, 31)) {
        draw.bindDefault(2051, high(stateWord, 5) ? 2051 : 2052);
        draw.bindDefault(2053, mOcclusionVTF ? 2054 : 2056);
        draw.bindDefault(2057, mOcclusionVTF ? 2057 : 2058);
    } else {
        draw.bindDefault(2053, 2053);
        draw.bindDefault(2057, 2057);
    }
    choose(draw, 2378, high(stateWord, 19), 2379);
    // A null P4 or P6 selects the default variant.
    const void* p4 = parameter(4);
    const u32 p4Mode = high(stateWord, 23) && p4 != nullptr ? (wordOf(p4, 10) & 0xF) : 0;
    draw.bindDefault(2366, p4Mode == 1 ? 2367 : p4Mode == 2 ? 2368 : 2366);
    draw.bindDefault(2108, primitiveP6Variant(stateWord, parameter(6)));
}

void primitiveWriteP6Block(cDraw& draw, const void* p6) {
    // Word 3 keeps the block's earlier value.
    f32* out = draw.writeConstants(696, 7);
    if (out == nullptr) return;
    out[0] = p6 != nullptr ? floatOf(p6, 3) : 0.0f;
    out[1] = p6 != nullptr ? floatOf(p6, 4) : 0.0f;
    out[2] = p6 != nullptr ? floatOf(p6, 5) : 0.0f;
    out[4] = p6 != nullptr ? floatOf(p6, 0) : 0.0f;
    out[5] = p6 != nullptr ? floatOf(p6, 1) : 0.0f;
    out[6] = p6 != nullptr ? f32(s32(wordOf(p6, 2))) : 0.0f;
}

u32 primitiveP6Variant(u64 stateWord, const void* p6) {
    if (p6 == nullptr || !(high(stateWord, 29) || high(stateWord, 30))) return 2108;
    const s32 sign = s32(wordOf(p6, 2));
    const u32 base = high(stateWord, 29) ? 2109 : 2112;
    return sign < 0 ? base + 1 : sign == 0 ? base : base + 2;
}

void sPrimitive::setDistortionSource(const cDraw& draw, nDraw::Texture* texture) {
    if (draw.mThreadIndex < CONTEXT_NUM) mpDistortionSources[draw.mThreadIndex] = texture;
}

nDraw::Texture* sPrimitive::getDistortionSource(const cDraw& draw) const {
    return draw.mThreadIndex < CONTEXT_NUM ? mpDistortionSources[draw.mThreadIndex] : nullptr;
}

nDraw::Texture* sPrimitive::sceneTextureB(const cDraw& draw) const {
    if (nDraw::Texture* own = getDistortionSource(draw)) return own;
    if (mpSceneTextureOverride != nullptr) return mpSceneTextureOverride;
    const nDraw::Scene* scene = draw.getScene();
    return scene != nullptr ? scene->mResultTextures[21] : nullptr;
}

void sPrimitive::bindRecordTextures(cDraw& draw, u64 stateWord, u32 pixelMode) {
    const u32 index = u32(stateWord >> nPrim::STATE_RECORD_SHIFT & nPrim::STATE_RECORD_MASK);
    const nPrim::TexRecord* record =
        index != 0 && mpRecordPool != nullptr && index < mpRecordPool->mTextureMax ? &mpRecordPool->mpRecords[index] : nullptr;
    const u64 flags = record != nullptr ? record->mFlags : 0;
    const auto resourceTexture = [record](u32 e) {
        return static_cast<const rTexture*>(record->mpEntries[e]) != nullptr
                   ? static_cast<const rTexture*>(record->mpEntries[e])->getTexture()
                   : nullptr;
    };
    const bool b2 = high(stateWord, 2);
    nDraw::Texture* texture0 = nullptr;
    if ((flags & nPrim::RECORD_E0_RESOURCE) != 0) {
        const rTexture* resource = static_cast<const rTexture*>(record->mpEntries[0]);
        texture0 = resourceTexture(0);
        if (texture0 != nullptr) {
            const f32 inverse[4] = {resource->getInverseWidth(), resource->getInverseHeight(), 0, 0};
            draw.setConstants(689, inverse, 4);
        }
    } else if ((flags & nPrim::RECORD_E0_DEVICE) != 0) {
        texture0 = static_cast<nDraw::Texture*>(const_cast<void*>(record->mpEntries[0]));
        if (texture0 != nullptr && texture0->getWidth() > 0 && texture0->getHeight() > 0) {
            const f32 inverse[4] = {1.0f / f32(texture0->getWidth()), 1.0f / f32(texture0->getHeight()), 0, 0};
            draw.setConstants(689, inverse, 4);
        }
    }
    // Vertex type 11 carries its texture coordinates as 4.12 fixed point,
    // not as texels of the record's texture.
    if (texture0 != nullptr && (stateWord & 31) == nPrim::VERTEX_TYPE_FIXED_UV) {
        const f32 inverse[4] = {1.0f / 4096.0f, 1.0f / 4096.0f, 0, 0};
        draw.setConstants(689, inverse, 4);
    }
    nDraw::Texture* texture1 = (flags & nPrim::RECORD_E1) != 0 ? resourceTexture(1) : nullptr;
    nDraw::Texture* texture2 = (flags & nPrim::RECORD_E2) != 0 ? resourceTexture(2) : nullptr;
    nDraw::Texture* texture3 = (flags & nPrim::RECORD_E0_RESOURCE) != 0 && (flags & nPrim::RECORD_E3) != 0 ? resourceTexture(3) : nullptr;
    if (texture0 != nullptr) draw.bindObject(849, texture0);
    if (texture1 != nullptr) draw.bindObject(969, texture1);
    if (texture2 != nullptr) draw.bindObject(970, texture2);
    if (texture3 != nullptr) draw.bindObject(972, texture3);

    if (texture0 != nullptr) {
        draw.bindDefault(2040, b2 ? 2042 : 2044);
    } else {
        static constexpr u32 kUntextured2068[13] = {0, 0, 0, 2072, 0, 0, 0, 0, 0, 2070, 2075, 2076, 2078};
        if (kUntextured2068[pixelMode] != 0) draw.bindDefault(2068, kUntextured2068[pixelMode]);
        if (pixelMode == 3 || (pixelMode >= 9 && pixelMode <= 11)) draw.bindDefault(2059, 2061);
        draw.bindDefault(2040, 2041);
    }
    const bool parallax = pixelMode == 5;
    const u32 type = vertexTypeOf(stateWord);
    if (texture1 != nullptr) {
        const u32 variant = type == 2 ? 2374 : type == 3 || type == 19 ? 2372 : type == 4 ? 2373 : type == 20 ? 2375 : 0;
        draw.bindDefault(2371, variant != 0 ? variant : 2371);
        draw.bindDefault(2376, variant != 0 ? 2377 : 2376);
        if (parallax) draw.bindDefault(2040, b2 ? 2043 : 2045);
        draw.bindDefault(2084, parallax ? 2086 : 2085);
    } else {
        draw.bindDefault(2371, 2371);
        draw.bindDefault(2376, 2376);
        draw.bindDefault(2084, texture2 != nullptr ? 2087 : 2084);
    }
    if (texture2 != nullptr) {
        draw.bindDefault(2369, 2370);
        draw.bindDefault(2081, parallax ? 2083 : 2082);
        draw.bindDefault(2066, 2067);
        draw.bindDefault(2384, 2385);
    } else {
        if (!parallax && texture1 == nullptr) draw.bindDefault(2369, 2369);
        for (u32 slot : {2081u, 2384u, 2066u}) draw.bindDefault(slot, slot);
    }
    u32 slot2046 = 2046;
    if (texture3 != nullptr) slot2046 = parallax ? (b2 ? 2048 : 2050) : (b2 ? 2047 : 2049);
    draw.bindDefault(2046, slot2046);
}
