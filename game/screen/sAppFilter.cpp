#include "game/screen/sAppFilter.h"

#include <cstring>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "game/unit/sAppUnit.h"
#include "fx/environment/uFog.h"
#include "fx/environment/uWater.h"
#include "fx/screen/uMirage.h"
#include "model/resource/rModel.h"
#include "physics/secondary/cSwing.h"

KX_DEFINE_CLASS(uDispFilter, uColorCorrectFilter, 0);
KX_DEFINE_CLASS(sAppFilter, cSystem, 0);
KX_DEFINE_CLASS(sAppLight, cSystem, 0);

namespace {

// The correctors' types of the display modes.
constexpr s32 kTypeTone = 2;
constexpr s32 kTypeGrey = 4;
constexpr s32 kTypeHsv = 6;
constexpr s32 kTypeLevel = 14;
constexpr f32 kNeutral = 0.5f;
constexpr f32 kDarkLevel = 0.229f;

// The unit-flag bit the filters are switched by (shown).
constexpr u32 kShownBit = 0x4000;

}  // namespace

// ---- uDispFilter ----

void uDispFilter::init() { mPriority = PRIORITY; }

s32 uDispFilter::getMode(s32 slot) const { return slot >= 0 && slot < s32(SLOT_NUM) ? mModes[slot] : 0; }

void uDispFilter::setCorrector(u32 index, bool enable, s32 type, f32 factor) {
    Corrector& corrector = mCorrector[index];
    corrector.mEnable = enable;
    corrector.mType = type;
    corrector.mFactor = {factor, factor, factor, 0.0f};
}

void uDispFilter::setMode(s32 mode, s32 slot) {
    if (slot < 0 || slot >= s32(SLOT_NUM) || mModes[slot] == mode) return;
    setShown(true);
    switch (mode) {
        case MODE_NONE:
            for (u32 k = 0; k < SLOT_NUM; ++k) {
                mCorrector[k].mEnable = false;
                mCorrector[k].mType = 0;
            }
            break;
        case MODE_GREY:
            setMode(MODE_NONE, slot);
            setCorrector(u32(slot), true, kTypeGrey, 0.0f);
            break;
        case MODE_TINT:
            setCorrector(0, true, kTypeLevel, kNeutral);
            setCorrector(1, true, kTypeTone, kNeutral);
            setCorrector(2, true, kTypeGrey, kNeutral);
            break;
        case MODE_DARK:
            setMode(MODE_NONE, slot);
            setCorrector(u32(slot), true, kTypeLevel, kDarkLevel);
            break;
        case MODE_BLACK:
            setMode(MODE_NONE, slot);
            setCorrector(u32(slot), true, kTypeHsv, 0.0f);
            break;
        default:
            break;
    }
    mModes[slot] = mode;
}

void uDispFilter::loadModes(const s32 (&modes)[SLOT_NUM]) {
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) {
        if (mModes[slot] != modes[slot]) setMode(modes[slot], s32(slot));
    }
}

void uDispFilter::storeModes(s32 (&modes)[SLOT_NUM]) const { std::memcpy(modes, mModes, sizeof(modes)); }

// ---- sAppFilter ----

sAppFilter* sAppFilter::mpInstance = nullptr;

namespace {

// A model's enabled primitives (a negative third word disables one) with
// the bound program, with stream layout `layout` when one is given.
void drawModelPrimitives(cDraw& draw, cResource* resource, const u32* layout, bool ownFormats = false) {
    if (resource == nullptr || !resource->isKindOf(&rModel::DTI)) return;
    rModel* model = static_cast<rModel*>(resource);
    if (model->mpVertexBuffer == nullptr || model->mpIndexBuffer == nullptr) return;
    if (layout != nullptr) draw.setStreamLayout(0, *layout);
    draw.setIndexBuffer(model->mpIndexBuffer);
    for (u32 i = 0; i < model->mPrimitiveNum; ++i) {
        const rModel::Primitive& prim = model->mpPrimitive[i];
        if (!prim.isEnabled() || prim.mIndexNum == 0) continue;
        draw.setTopology(prim.getTopologyCode());
        if (ownFormats) draw.setStreamLayout(0, prim.mVertexFormat);
        draw.setVertexBuffer(model->mpVertexBuffer, prim.mStride, prim.mVertexOffset);
        draw.beginDraw();
        draw.drawIndices(prim.mIndexNum, prim.mFirstIndex, s32(prim.mBaseVertex));
        draw.endDraw();
    }
}

// A fog volume given as a model: its enabled primitives' positions (the
// leading float3 of the model's vertices) under the volume's depth shader.
void drawFogVolumeModel(cDraw& draw, cResource* resource) {
    const u32 layout = draw.identityOf(uFog::SURFACE_LAYOUT);
    drawModelPrimitives(draw, resource, &layout);
}

// A water surface given as a model, drawn with the water program's layout.
void drawWaterModel(cDraw& draw, cResource* resource) { drawModelPrimitives(draw, resource, nullptr); }

// A mirage's heat model, each primitive in its own vertex format.
void drawHeatModel(cDraw& draw, cResource* resource) { drawModelPrimitives(draw, resource, nullptr, true); }

// The water's sway parameters hand the winds of its box to the scene.
void setupWaterWinds(const KxObject* swing, cDraw& draw, const f32 (&box)[6], u32 count) {
    if (swing == nullptr || !swing->isKindOf(&cSwing::DTI)) return;
    KxAABB bounds;
    bounds.minpos = {box[0], box[1], box[2], 0.0f};
    bounds.maxpos = {box[3], box[4], box[5], 0.0f};
    static_cast<const cSwing*>(swing)->setupWinds(draw, bounds, count);
}

bool waterModelBounds(cResource* resource, KxVector3& min, KxVector3& max) {
    if (resource == nullptr || !resource->isKindOf(&rModel::DTI)) return false;
    const auto* model = static_cast<const rModel*>(resource);
    min = model->mBoundingBoxMin;
    max = model->mBoundingBoxMax;
    return true;
}

}  // namespace

// The fog units sit below the models: a model volume draws through the hook
// set here, and the water finds a model's bounds through another.
sAppFilter::sAppFilter() {
    mpInstance = this;
    uFog::setVolumeModelHook(&drawFogVolumeModel);
    uWater::setModelBoundsHook(&waterModelBounds);
    uWater::setModelDrawHook(&drawWaterModel);
    uWater::setSwingWindsHook(&setupWaterWinds);
    uMirage::setModelDrawHook(&drawHeatModel);
}

sAppFilter::~sAppFilter() {
    if (cUnit* filter = mpDispFilter.get()) filter->requestDelete();
    mpDispFilter.set(nullptr);
    mpNoiseFilter.set(nullptr);
    if (mpInstance == this) mpInstance = nullptr;
    if (uFog::getVolumeModelHook() == &drawFogVolumeModel) uFog::setVolumeModelHook(nullptr);
    if (uWater::getModelBoundsHook() == &waterModelBounds) {
        uWater::setModelBoundsHook(nullptr);
        uWater::setModelDrawHook(nullptr);
        uWater::setSwingWindsHook(nullptr);
    }
    if (uMirage::getModelDrawHook() == &drawHeatModel) uMirage::setModelDrawHook(nullptr);
}

void sAppFilter::update() { kxTraceCall("sAppFilter", "update"); }

void sAppFilter::switchNoise(cUnit& filter, bool on) {
    filter.setShown(on);
    filter.setDraw(on);
    filter.setMove(on);
}

void sAppFilter::setup() {
    sAppUnit* units = sAppUnit::getInstance();
    const u64 mask = sAppUnit::GROUP_KEEP;
    auto* display = kxNew<uDispFilter>();
    if (display != nullptr && (units == nullptr || !units->addUnit(sAppUnit::LINE_FILTER, display, &mask))) {
        kxDelete(display);
        display = nullptr;
    }
    mpDispFilter.set(display);
    auto* noise = kxNew<uAppTVNoiseFilter>();
    if (noise != nullptr) {
        noise->setDrawView(NOISE_VIEW);
        switchNoise(*noise, false);
        if (units == nullptr || !units->addUnit(sAppUnit::LINE_FILTER, noise, &mask)) {
            kxDelete(noise);
            noise = nullptr;
        }
    }
    mpNoiseFilter.set(noise);
}

void sAppFilter::setNoise(bool on) {
    if (cUnit* noise = mpNoiseFilter.get()) switchNoise(*noise, on);
}

bool sAppFilter::isTVNoiseOn() const {
    const cUnit* noise = mpNoiseFilter.get();
    return noise != nullptr && (noise->getFlags() & kShownBit) != 0;
}

void sAppFilter::reset() {
    if (uDispFilter* display = getDispFilter()) {
        display->setMode(uDispFilter::MODE_NONE, 0);
        display->setMode(uDispFilter::MODE_NONE, 1);
    }
    setNoise(false);
}

void sAppFilter::storeState(u8* record) const {
    s32 modes[uDispFilter::SLOT_NUM] = {};
    if (const uDispFilter* display = getDispFilter()) display->storeModes(modes);
    std::memcpy(record, modes, sizeof(modes));
    record[12] = isTVNoiseOn() ? 1 : 0;
}

void sAppFilter::loadState(const u8* record) {
    s32 modes[uDispFilter::SLOT_NUM];
    std::memcpy(modes, record, sizeof(modes));
    if (uDispFilter* display = getDispFilter()) display->loadModes(modes);
    setNoise(record[12] != 0);
}

// ---- sAppLight ----

sAppLight* sAppLight::mpInstance = nullptr;

sAppLight::sAppLight() { mpInstance = this; }

sAppLight::~sAppLight() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppLight::update() { kxTraceCall("sAppLight", "update"); }
