// Model primitives: one mesh part of a model with its material, drawn at
// once as an indexed draw of the model's own buffers. A particle that shows
// a model draws it with the draw context's camera (the full variant, or the
// depth variant in depth passes) or with a small look-at camera of its own
// (the camera variant), after which the context's camera is put back.
#include <algorithm>
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"

namespace {

// Material selectors of the draw context's priority word.
constexpr u32 kSelectorDefault = 25;
constexpr u32 kSelectorTranslucent = 17;
constexpr u32 kSelectorOverlay = 21;
constexpr u32 kSelectorCamera = 23;
constexpr s32 kDepthBiasLimit = 0x7FFF0000;

bool high(u64 stateWord, u32 bit) { return (stateWord >> (32 + bit) & 1) != 0; }
bool isDepthPass(const cDraw& draw) { return (draw.getPassMask() & 0x208) != 0; }

template <class T>
T* slotValue(const cDraw& draw, u32 slot) {
    return static_cast<T*>(const_cast<void*>(draw.getSlot(slot).mpValue));
}
void setDepthStencilFromSlot(cDraw& draw, u32 slot) {
    draw.setDepthStencilState(slotValue<nDraw::DepthStencilState>(draw, slot));
}
// The current depth-stencil state's packed depth word (0 without one).
u32 currentDepthKey(const cDraw& draw) {
    const nDraw::DepthStencilState* state = draw.getState().mFixed.mpDepthStencil;
    return state != nullptr ? state->mKey.mDepth : 0;
}
bool comparesLessEqual(const cDraw& draw) { return (currentDepthKey(draw) >> 2 & 0xF) == 2; }

// The view-space depth of the world matrix's translation, 0 to 0x7FFF.
u32 primModelViewDepth(const cDraw& draw, const f32* world) {
    const f32* v = draw.getViewMatrix();
    const f32 z = world[12] * v[2] + world[13] * v[6] + world[14] * v[10] + v[14];
    return u32(std::clamp(-z, 0.0f, 32767.0f));
}

// The owner key's low 12 bits, or its first non-zero 12-bit group further up.
u32 ownerPriority(u32 owner) {
    for (u32 shift : {0u, 4u, 8u, 12u}) {
        if (((owner >> shift) & 0xFFF) != 0) return owner >> shift & 0xFFF;
    }
    return 0;
}

// The variant of slot 1303 that fogs a blend mode; 0 leaves the slot.
u32 fogVariant(u32 blendMode) {
    switch (blendMode) {
        case 0: case 5: case 6: case 17: case 22: case 23:
            return 2115;
        case 2: case 3: case 4: case 7: case 8: case 9: case 12: case 13: case 14: case 15:
        case 19: case 20: case 21: case 24: case 25: case 26: case 29: case 30: case 31: case 32:
            return 2116;
        default:
            return 0;
    }
}

const rModel::Primitive* primitiveOf(const rModel* model, u32 index) {
    return model != nullptr && model->mpPrimitive != nullptr && index < model->mPrimitiveNum ? &model->mpPrimitive[index]
                                                                                             : nullptr;
}

// Vertex format, topology and the model's index and vertex binding of one primitive.
void bindPrimitiveStreams(cDraw& draw, const rModel& model, const rModel::Primitive& primitive) {
    draw.setStreamLayout(0, primitive.mVertexFormat);
    draw.setTopology(primitive.getTopologyCode());
    draw.setVertexBuffer(model.mpVertexBuffer, primitive.mStride, primitive.mVertexOffset);
    draw.setIndexBuffer(model.mpIndexBuffer);
}

void recordPrimitive(cDraw& draw, const rModel::Primitive& primitive) {
    draw.beginDraw();
    draw.drawIndices(primitive.mIndexNum, primitive.mFirstIndex, s32(primitive.mBaseVertex));
    draw.endDraw();
}

void writeTransposed(cDraw& draw, const f32* world, u32 rows) {
    f32 transposed[16];
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) transposed[r * 4 + c] = world[c * 4 + r];
    }
    draw.setConstants(381, transposed, rows * 4);
}

struct ModelFlags {
    bool a, b, c, g;
    bool translucent;  // alpha below 255, glow, override, H29, H30 or scene target 17
};

// The full variant's sort position and depth-stencil state: opaque
// primitives by the scene target's rule, the others by depth.
void setFullSortAndDepth(cDraw& draw, const rModel::Primitive& primitive, const cPrim::ModelDraw& args,
                         const ModelFlags& flags, u32 owner, s32 depthBias) {
    const bool a = flags.a, b = flags.b, c = flags.c, g = flags.g;
    const u64 state = args.mStateWord;
    const u32 target = draw.getSceneTargetIndex();
    if (!flags.translucent && !a && !b && !c && !g) {
        if (target == 15) {
            draw.setBasePriority(u32(primitive.mPriority) * (0x4000 >> 5));
            setDepthStencilFromSlot(draw, 454);
        } else {
            draw.setBasePriority(ownerPriority(owner));
            setDepthStencilFromSlot(draw, comparesLessEqual(draw) ? 452 : 451);
        }
        return;
    }
    const s64 depth = primModelViewDepth(draw, args.mpWorld);
    const s64 priority = std::clamp<s64>(0x7FFF000 - depth * 4096 + depthBias, 0, 0x7FFF000);
    draw.setBasePriority((owner & 0xFFF) | u32(priority));
    draw.bindDefault(2096, a ? 2097 : b ? 2098 : c ? 2099 : g ? 2100 : 2096);
    if (a || b) draw.bindDefault(2094, (draw.getSlot(1470).mWord & 0xFFF) == 1470 ? 2094 : 2095);
    if (a || b || c) {
        const sPrimitive* primitives = sPrimitive::getInstance();
        if (nDraw::Texture* texture = primitives != nullptr ? primitives->sceneTextureB(draw) : nullptr) {
            draw.bindObject(971, texture);
        }
    }
    // Rows by D1 (high bit 3) and D2 (high bit 4); columns: no stencil or
    // stencil, each with a less-or-equal comparison or another.
    static constexpr u32 kStates[4][4] = {
        {455, 454, 461, 460}, {452, 451, 459, 458}, {450, 450, 462, 462}, {456, 456, 457, 457}};
    const u32 row = u32(high(state, 3)) << 1 | u32(high(state, 4));
    const bool stencil = (currentDepthKey(draw) & 0x7F8000) != 0;
    setDepthStencilFromSlot(draw, kStates[row][(stencil ? 2 : 0) + (comparesLessEqual(draw) ? 0 : 1)]);
}

// The camera variant's sort position (by layer, or by depth) and
// depth-stencil state.
void setCameraSortAndDepth(cDraw& draw, const rModel::Primitive& primitive, const cPrim::ModelDraw& args,
                           bool translucent, u32 layer) {
    const u32 target = draw.getSceneTargetIndex();
    const bool layered = layer != cPrim::NO_LAYER;
    const u32 layerBits = layered ? ~std::min(layer, 0x7FFFu) << 17 : 0;
    // The depth form keeps all 15 depth bits in its 16-bit field, nearer
    // drawn later, as the full variant sorts.
    const auto depthForm = [&] { return (0x7FFF - primModelViewDepth(draw, args.mpWorld) + 0x110000) << 5; };
    u32 word = 0;
    u32 depthSlot = 454;
    if (translucent) {
        word = layered ? layerBits | 0x220 : depthForm();
    } else if (target == 13) {
        word = layered ? layerBits | 0x1A0 : 0x1A00000;
        depthSlot = comparesLessEqual(draw) ? 452 : 451;
    } else if (target == 15) {
        word = layered ? layerBits | 0x1E0 : (primitive.mPriority & 0x7Fu) * 0x4000 + 0x1E00000;
    } else if (target == 17) {
        word = layered ? layerBits | 0x220 : depthForm();
    } else {
        word = layered ? layerBits | 0x180 : 0x1800000;
        depthSlot = comparesLessEqual(draw) ? 452 : 451;
    }
    draw.setBasePriority(word >> 5);
    setDepthStencilFromSlot(draw, depthSlot);
}

}  // namespace

// ---- Binding the model ----

void cPrim::setupModel(cDraw& draw, rModel* model, const KxSphere& lightSphere, u32 lightSelect, s32 depthBias,
                       const LightOverride* override) {
    if (!isDepthPass(draw)) {
        mLightOverride = override != nullptr ? *override : LightOverride{};
        sScene* scene = sScene::getInstance();
        const sPrimitive* primitives = sPrimitive::getInstance();
        if (scene != nullptr) {
            scene->accumulateLights(draw, lightSelect, 7, lightSphere);
            scene->setupLocalLights(draw, lightSelect, primitives != nullptr ? primitives->mPrimModelLtNum : 8,
                                    lightSphere);
        }
    }
    if (model != mpModel) {
        mpModel = model;
        const rModel::Primitive* first = primitiveOf(model, 0);
        if (model != nullptr) draw.setVertexBuffer(model->mpVertexBuffer, first != nullptr ? first->mStride : 0, 0);
        mModelPrimIndex = ~0u;
    }
    if (mLightOverride.mFlag != 0) draw.setConstants(699, mLightOverride.mValues, 2);
    mModelDepthBias = std::clamp(depthBias, -kDepthBiasLimit, kDepthBiasLimit);
}

void cPrim::setModelLightOverride(cDraw& draw, const LightOverride& override) {
    mLightOverride = override;
    if (override.mFlag != 0) draw.setConstants(699, override.mValues, 2);
}

// ---- The model camera ----

void cPrim::beginModelCamera(cDraw& draw, rModel* model, const KxSphere& lightSphere, u32 lightSelect,
                             const ModelCamera& camera, u32 lightingWord) {
    KxMatrix44 view, projection;
    view.setLookAtRH({camera.mEye[0], camera.mEye[1], camera.mEye[2]},
                     {camera.mTarget[0], camera.mTarget[1], camera.mTarget[2]},
                     {camera.mUp[0], camera.mUp[1], camera.mUp[2]});
    projection.setPerspectiveFovRH(camera.mNear, camera.mFar, camera.mFovY * 0.017453292f, 1.0f);
    std::memcpy(mModelView, view.m, sizeof(mModelView));
    std::memcpy(mModelProjection, projection.m, sizeof(mModelProjection));
    std::memcpy(mSavedView, draw.getViewMatrix(), sizeof(mSavedView));
    std::memcpy(mSavedProjection, draw.getProjectionMatrix(), sizeof(mSavedProjection));
    std::memcpy(mSavedViewport, draw.getState().mTargets.mViewports[0], sizeof(mSavedViewport));
    mModelLightWord = lightingWord;
    setupModel(draw, model, lightSphere, lightSelect, 0, nullptr);
}

void cPrim::drawModelPrimitiveWithCamera(cDraw& draw, const cDraw::Rect& viewport, const ModelDraw& args, u32 layer,
                                         bool clearDepth) {
    // setCamera makes the rectangle viewport 0 (with its half-resolution
    // copy) when it differs, marking the targets changed.
    draw.setCamera(mModelView, mModelProjection, viewport, 100.0f);
    drawModelFull(draw, args, true, layer, clearDepth);
}

void cPrim::endModelCamera(cDraw& draw) {
    const cDraw::Rect viewport{mSavedViewport[0], mSavedViewport[1], mSavedViewport[2], mSavedViewport[3]};
    draw.setCamera(mSavedView, mSavedProjection, viewport, 100.0f);
}

// ---- Drawing one primitive ----

void cPrim::drawModelPrimitive(cDraw& draw, const ModelDraw& args) {
    if (isDepthPass(draw)) {
        draw.bindDefault(1680, 1681);
        drawModelDepth(draw, args);
    } else {
        drawModelFull(draw, args, false, NO_LAYER, false);
    }
}

void cPrim::drawModelDepth(cDraw& draw, const ModelDraw& args) {
    draw.bindDefault(1347, 1348);
    writeTransposed(draw, args.mpWorld, 3);
    draw.bindDefault(1628, 1628);
    const rModel::Primitive* primitive = primitiveOf(mpModel, args.mPrimitive);
    // Hidden primitives (topology byte bit 7) are left out of depth passes.
    if (primitive == nullptr || (primitive->mTopology & 0x80) != 0) return;
    draw.beginMaterial(mpModel->getMaterial(primitive->getMaterialNo()));
    draw.bindDefault(1480, 1480);
    draw.bindObject(912, nullptr);
    bindPrimitiveStreams(draw, *mpModel, *primitive);
    draw.setBasePriority(primitive->mPriority);
    recordPrimitive(draw, *primitive);
    draw.endMaterial();
}

void cPrim::drawModelFull(cDraw& draw, const ModelDraw& args, bool camera, u32 layer, bool clearDepth) {
    const rModel::Primitive* primitive = primitiveOf(mpModel, args.mPrimitive);
    if (primitive == nullptr || args.mpWorld == nullptr) return;
    const u64 state = args.mStateWord;
    const bool a = high(state, 21), b = high(state, 0), c = high(state, 24), g = high(state, 25);
    const bool h29 = high(state, 29), h30 = high(state, 30);
    const bool overridden = mLightOverride.mFlag != 0;
    const u32 alpha = args.mColour >> 24;
    const bool overlay = a || b || c;
    const bool translucent = alpha < 255 || overridden || h29 || h30;

    if (camera) draw.setVertexBuffer(mpModel->mpVertexBuffer, primitive->mStride, primitive->mVertexOffset);
    draw.bindDefault(1680, 1683);
    draw.bindDefault(1347, 1348);
    writeTransposed(draw, args.mpWorld, 4);
    u32 selector = kSelectorDefault;
    if (camera) {
        selector = kSelectorCamera;
    } else if (overlay) {
        selector = kSelectorOverlay;
    } else if (translucent || args.mGlow != 0.0f || g) {
        selector = kSelectorTranslucent;
    }
    draw.setMaterialSelector(selector);
    // The model's own look-up: B and H29 are material flags of models that
    // keep variants; a plain model answers by index alone.
    nDraw::Material* material = mpModel->getMaterial(primitive->getMaterialNo());
    draw.bindDefault(1480, 1480);
    draw.bindObject(912, nullptr);
    draw.setOpacity(f32(alpha) / 255.0f);
    draw.beginMaterial(material);
    draw.bindDefault(1347, 1348);

    // The colour block: colour bytes scaled by the intensity, or with A, B,
    // C or G the plain colour and the intensity in slot 700.
    f32* colour = draw.writeConstants(546, 44);
    const bool plainColour = !camera && (overlay || g);
    if (plainColour) {
        const f32 intensity = f32(args.mIntensity) / 256.0f;
        draw.setConstants(700, &intensity, 1);
    }
    if (colour != nullptr) {
        for (u32 k = 0; k < 3; ++k) {
            const f32 byte = f32(args.mColour >> (8 * k) & 0xFF);
            colour[k] = plainColour ? byte / 255.0f : byte * f32(args.mIntensity) / 65280.0f;
        }
        const u32 pairs = args.mpLights != nullptr ? std::min(args.mpLights->mPairs, LightList::BLOCK_PAIR_NUM) : 0;
        for (u32 pair = 0; pair < pairs; ++pair) {
            std::memcpy(&colour[23 + 8 * pair], &args.mpLights->mValues[2 * pair], 4);
            std::memcpy(&colour[27 + 8 * pair], &args.mpLights->mValues[2 * pair + 1], 4);
        }
    }
    bindPrimitiveStreams(draw, *mpModel, *primitive);
    const bool special = camera ? translucent : overlay || g || h29 || h30 || overridden || args.mGlow != 0.0f;
    if (special) draw.bindDefault(1569, 2117);

    const u32 target = draw.getSceneTargetIndex();
    const u32 blendMode = u32(state >> nPrim::STATE_BLEND_SHIFT & nPrim::STATE_BLEND_MASK);
    if (camera) {
        // The camera variant sorts by layer or depth and draws unfogged, unglowing.
        if (translucent) draw.bindDefault(2096, 2096), draw.bindDefault(2106, 2106);
        setCameraSortAndDepth(draw, *primitive, args, translucent, layer);
        if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 0);
    } else {
        const ModelFlags flags{a, b, c, g, translucent || args.mGlow != 0.0f || target == 17};
        setFullSortAndDepth(draw, *primitive, args, flags, mOwnerKey, mModelDepthBias);
        if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, high(state, 12) ? 0 : 1);
        if (!high(state, 12) && fogVariant(blendMode) != 0) draw.bindDefault(1303, fogVariant(blendMode));
    }
    primitiveApplyModelBlend(draw, state);
    if (target != 13) draw.setAlphaTest(false, 7, 0);

    const nDraw::Scene* scene = draw.getScene();
    if (!camera && args.mGlow != 0.0f) {
        if (scene != nullptr && scene->mpReadDepth != nullptr) draw.bindObject(851, scene->mpReadDepth);
        draw.bindDefault(2106, 2107);
        if (colour != nullptr) colour[16] = args.mGlow;
    } else {
        draw.bindObject(851, nullptr);
        draw.bindDefault(2106, 2106);
    }
    static constexpr u32 kOverrideVariants[5] = {2101, 2102, 2103, 2104, 2105};
    draw.bindDefault(2101, kOverrideVariants[mLightOverride.mFlag <= 4 ? mLightOverride.mFlag : 0]);
    if (colour != nullptr) {
        for (u32 k = 13; k < 16; ++k) colour[k] *= args.mColourScale;
    }
    const void* p6 = mpParams[6];
    if ((h29 || h30) && p6 != nullptr) primitiveWriteP6Block(draw, p6);
    draw.bindDefault(2108, primitiveP6Variant(state, p6));
    if (high(state, 5)) {
        const nDraw::RasterizerState* raster = material != nullptr ? material->getRasterizerState() : nullptr;
        const u32 cull = raster != nullptr ? raster->mKey.mFlags >> 3 & 7 : 0;
        if (cull == 1 || cull == 2) draw.setRasterizerState(slotValue<nDraw::RasterizerState>(draw, cull == 1 ? 464 : 477));
        draw.bindDefault(1628, 1633);
    } else {
        draw.bindDefault(1628, 1628);
    }

    recordPrimitive(draw, *primitive);
    draw.endMaterial();
    primitiveRestoreModelBlend(draw);
    if (special) draw.bindDefault(1569, 1569);
    if (camera && clearDepth) {
        const f32 zero[4] = {};
        draw.clear(0x30, zero, 1.0f, 0);
    }
    draw.setMaterialSelector(kSelectorDefault);
}

