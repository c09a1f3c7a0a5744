#include "fx/environment/uColorFog.h"

#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterCurveTable.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uColorFog, uFog, 0);

namespace {

constexpr u32 kColorFogTableFormat = 7;
constexpr u32 kColorFogTableUsage = 2;
constexpr u32 kColorFogCurveProperty = 0x8000000;
constexpr u32 kColorFogTableProperty = 0x30000;
// The distance variants of laws 0-6.
constexpr u32 kColorFogDistanceVariants[7] = {1315, 1316, 1317, 1318, 1321, 1319, 1320};
constexpr s32 kColorFogLawNum = 7;

bool colorFogLinearLaw(s32 type) { return type == 0 || type == 1 || type == 4 || type < 0 || type >= kColorFogLawNum; }

}  // namespace

uColorFog::uColorFog() {
    mCurve = mRCurve = mGCurve = mBCurve = nFilterCurveTable::identityCurve();
    mpFogTable = nDraw::Texture::construct1D(TABLE_WIDTH, 1, 1, kColorFogTableFormat, kColorFogTableUsage, 0, nullptr,
                                             nullptr);
}

uColorFog::~uColorFog() {
    if (mpFogTable != nullptr) mpFogTable->release();
    mpFogTable = nullptr;
}

void* uColorFog::allocate(size_t size, size_t alignment) { return uFilter::allocateOf(DTI, size, alignment); }

void uColorFog::buildPropertyList(KxPropertyList& list) {
    uFog::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDistanceType", KX_PROP_TYPE_S32, &mDistanceType));
    list.add(KxProperty::field(this, "mRangeBase", KX_PROP_TYPE_BOOL, &mRangeBase));
    list.add(KxProperty::field(this, "mDensity", KX_PROP_TYPE_F32, &mDensity));
    list.add(KxProperty::field(this, "mExponentDensity", KX_PROP_TYPE_F32, &mExponentDensity));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    list.add(KxProperty::field(this, "mDiffuseBlend", KX_PROP_TYPE_BOOL, &mDiffuseBlend));
    list.add(KxProperty::field(this, "mDiffuseBlendFactor", KX_PROP_TYPE_F32, &mDiffuseBlendFactor));
    list.add(KxProperty::field(this, "mCurve", KX_PROP_TYPE_HERMITECURVE, &mCurve, kColorFogCurveProperty));
    list.add(KxProperty::field(this, "mFogColorType", KX_PROP_TYPE_S32, &mFogColorType, kColorFogCurveProperty));
    list.add(KxProperty::field(this, "mRCurve", KX_PROP_TYPE_HERMITECURVE, &mRCurve));
    list.add(KxProperty::field(this, "mGCurve", KX_PROP_TYPE_HERMITECURVE, &mGCurve));
    list.add(KxProperty::field(this, "mBCurve", KX_PROP_TYPE_HERMITECURVE, &mBCurve));
    list.add(KxProperty::field(this, "mpFogTable", KX_PROP_TYPE_CLASSREF, &mpFogTable, kColorFogTableProperty));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR3, &mColor, kColorFogCurveProperty));
}

f32 uColorFog::distanceFactor() const {
    if (colorFogLinearLaw(mDistanceType)) {
        // Start and end together would divide by zero: no distance fog, as
        // the height band does.
        return mEnd != mStart ? 1.0f / (mEnd - mStart) : 0.0f;
    }
    const f32 d2 = mExponentDensity * mExponentDensity;
    return d2 != 0.0f ? 1.0f / (d2 * d2) : 0.0f;
}

void uColorFog::update() {
    uFog::update();
    const f32 row0[4] = {mColor.x, mColor.y, mColor.z, mDensity};
    std::memcpy(mFogBlock, row0, sizeof(row0));
    mFogBlock[6] = mStart;
    mFogBlock[7] = distanceFactor();
    const f32 row4[4] = {mDiffuseBlendFactor, 0.0f, 0.0f, 0.0f};
    std::memcpy(mFogBlock + 16, row4, sizeof(row4));
    const u32 range = mRangeBase ? 1 : 0;
    if (mFogColorType == 1) {
        mColourVariant = (mDistanceType == 4 ? 1329 : 1327) - range;
        mColourVariant2 = (mDistanceType == 4 ? 1337 : 1335) - range;
    } else {
        mColourVariant = 1325 - range;
        mColourVariant2 = 1333 - range;
    }
    const bool known = mDistanceType >= 0 && mDistanceType < kColorFogLawNum;
    mDistanceVariant = known ? kColorFogDistanceVariants[mDistanceType] : SLOT_DISTANCE;
    if (mDistanceType == 0 && mHeightType == 0) mColourVariant = PLAIN_COLOUR;
}

void uColorFog::apply(cDraw& context) {
    const u32 index = context.getSceneTargetIndex();
    const nDraw::Scene* scene = context.getScene();
    const bool lend = mRenderType == 0 || (mRenderType == 1 && index > RENDER_TYPE1_INDEX && scene != nullptr &&
                                           scene->getReadableDepth() != nullptr);
    if (!lend) {
        context.setShaderObject(SLOT_COLOUR, SLOT_COLOUR);
        context.setShaderObject(SLOT_COLOUR2, SLOT_COLOUR);
        context.setShaderObject(SLOT_DIFFUSE_BLEND, SLOT_DIFFUSE_BLEND);
        return;
    }
    context.setConstants(FOG_BLOCK_SLOT, mFogBlock, FOG_BLOCK_WORDS);
    context.setTexture(SLOT_FOG_TABLE, mpFogTable);
    bindVolumeTextures(context);
    context.setTexture(SLOT_FOG_TABLE2, mpFogTable);
    context.setShaderObject(SLOT_COLOUR, mColourVariant);
    context.setShaderObject(SLOT_COLOUR2, mColourVariant2);
    context.setShaderObject(SLOT_HEIGHT2, mHeightVariant2);
    context.setShaderObject(SLOT_DISTANCE, mDistanceVariant);
    context.setShaderObject(SLOT_HEIGHT, mHeightVariant);
    context.setShaderObject(SLOT_DIFFUSE_BLEND, mDiffuseBlend ? DIFFUSE_BLEND_ON : SLOT_DIFFUSE_BLEND);
}

void uColorFog::draw(cDraw& draw) {
    const nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || scene->getReadableDepth() == nullptr) return;
    drawVolumeDepth(draw);
    draw.setConstants(FOG_BLOCK_SLOT, mFogBlock, FOG_BLOCK_WORDS);
    if (mpFogTable != nullptr && (usesColourCurves() || usesDistanceCurve())) {
        draw.setSceneTarget(0, true);
        draw.setBasePriority(TABLE_PRIORITY);
        const bool colours = usesColourCurves();
        const KxHermiteCurve* const curves[nFilterCurveTable::CHANNEL_NUM] = {
            colours ? &mRCurve : nullptr, colours ? &mGCurve : nullptr, colours ? &mBCurve : nullptr,
            usesDistanceCurve() ? &mCurve : nullptr};
        nFilterCurveTable::draw(draw, mpFogTable, curves, WORK_TABLE);
    }
    if (mRenderType != 0) drawFullScreen(draw);
}

void uColorFog::passBlock(f32 (&block)[FOG_BLOCK_WORDS]) const {
    std::memcpy(block, mFogBlock, sizeof(block));
    const bool known = mDistanceType >= 0 && mDistanceType < kColorFogLawNum;
    block[17] = usesColourCurves() ? 1.0f : 0.0f;
    block[18] = known ? f32(mDistanceType) : 0.0f;
    block[19] = mRangeBase ? 1.0f : 0.0f;
}

void uColorFog::drawFullScreen(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Scene* scene = draw.getScene();
    if (scene->getReadableDepth() == nullptr || scene->mpMainTarget == nullptr || !draw.pushState(false)) return;
    draw.setTexture(DEPTH_TEXTURE, scene->getReadableDepth());
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setScreenPassRaster();
    selectPassTarget(draw);
    // The legacy form and a float frame blend the fog on; the others mix it
    // into a copy of the frame.
    nDraw::Texture* copy = mLegacyMode ? nullptr : copyFrameForPass(draw);
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, copy != nullptr ? BLEND_DEFAULT : BLEND_FOG));
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    draw.setTexture(SOURCE_TEXTURE, copy);
    draw.setShaderObject(PIXEL_WORK, copy != nullptr ? WORK_PASS_COPY : WORK_PASS_BLEND);
    draw.setTexture(SLOT_FOG_TABLE, mpFogTable);
    bindVolumeTextures(draw);
    draw.setShaderObject(SLOT_COLOUR, mColourVariant);
    draw.setShaderObject(SLOT_DISTANCE, mDistanceVariant);
    draw.setShaderObject(SLOT_HEIGHT, mHeightVariant);
    f32 block[FOG_BLOCK_WORDS];
    passBlock(block);
    draw.setConstants(FOG_BLOCK_SLOT, block, FOG_BLOCK_WORDS);
    const cDraw::Rect viewport = draw.getViewport();
    const nDraw::Texture* main = scene->mpMainTarget;
    drawScreenQuad(draw, viewport, viewport, cDraw::QuadSize{main->getWidth(), main->getHeight()});
    draw.popState(false);
}
