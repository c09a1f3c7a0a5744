#include "physics/secondary/cSwingModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/secondary/SwingSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(cSwingModel, cSwing, 0);

namespace {

// 2^-23: below this a bias counts as none and a vector as not normalisable.
constexpr f32 SWING_EPSILON = 1.1920929e-7f;

void holdResource(cResource*& slot, cResource* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
    if (slot != nullptr && manager != nullptr) manager->release(slot);
    slot = resource;
}

void dropResource(cResource*& slot) {
    sResource* manager = sResource::getInstance();
    if (slot != nullptr && manager != nullptr) manager->release(slot);
    slot = nullptr;
}

u32 strideOf(const cSwingModel::Source& source) {
    return source.mpRecord != nullptr ? source.mpRecord->getStride() : 0;
}

void bindSource(cDraw& draw, cSwingModel::Source& source, u32 stream, u32 format) {
    source.mStride = strideOf(source);
    if (source.mStride == 0) return;
    draw.setStreamLayout(stream, draw.identityOf(format + (source.mExtended ? nSwingSlots::FORMAT_EXTENDED : 0)));
    source.mpBuffer->stamp();
    draw.setVertexStream(stream, source.mpBuffer, source.mStride, source.mpRecord->mVertexOffset);
    source.mOffset = source.mpRecord->mVertexOffset;
}

// The swing programs read the wind block whatever the wind switch says, so
// a primitive without winds also gets empty counts: the block may still
// hold the model box's or the previous primitive's winds.
void clearWinds(cDraw& draw) {
    const f32 none[nSwingSlots::WIND_WORDS] = {};
    draw.setConstants(nSwingSlots::BLOCK_WINDS, none, nSwingSlots::WIND_WORDS);
}

// The wind switch holds its no-wind value (identity words keep the value's
// number in their low 12 bits).
bool windsOff(const cDraw& draw) {
    const cDraw::Slot& held = draw.getSlot(nSwingSlots::WIND);
    return held.mpValue == draw.getDefault(nSwingSlots::NO_WIND) && (held.mWord & 0xFFFu) == (nSwingSlots::NO_WIND & 0xFFFu);
}

bool isShadowPass(const cDraw& draw) { return (draw.getPassMask() & nSwingSlots::PASS_SHADOW) != 0; }

void writeVectors(f32* block, const rSwingData::Record& record) {
    std::copy(record.mVector0, record.mVector0 + 3, block);
    std::copy(record.mVector1, record.mVector1 + 3, block + 4);
}

KxVector3 normalisedIfLong(const KxVector3& v) {
    const f32 length = v.length();
    return length >= SWING_EPSILON ? v * (1.0f / length) : v;
}

KxVector3 rowOf(const f32* matrix, u32 row) {
    return {matrix[4 * row], matrix[4 * row + 1], matrix[4 * row + 2], matrix[4 * row + 3]};
}

// The shadow's frame from its negated light direction; false when the
// context holds none.
bool shadowFrame(const cDraw& draw, KxVector3 (&rows)[4]) {
    const auto* caster = static_cast<const f32*>(draw.getSlot(nSwingSlots::BLOCK_SHADOW_CASTER).mpValue);
    if (caster == nullptr) return false;
    KxVector3 v{caster[5], caster[6], caster[7], 0.0f};
    if (v.dot(v) <= SWING_EPSILON) return false;
    const KxVector3 up = std::fabs(v.y) > 0.9999f ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f} : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    v = normalisedIfLong(v);
    const KxVector3 r = normalisedIfLong(up.cross(v));
    rows[0] = -r;
    rows[1] = v.cross(r);
    rows[2] = -v;
    rows[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (u32 i = 0; i < 3; ++i) rows[i].w = 0.0f;
    return true;
}

// The camera's frame turned about its own x axis until its forward row is level.
void levelledCameraFrame(const cDraw& draw, KxVector3 (&rows)[4]) {
    const f32* w = draw.getInverseViewMatrix();
    const f32 y = std::clamp(draw.getCameraDirection().y, -1.0f, 1.0f);
    const f32 theta = -std::asin(y);
    const f32 c = std::cos(theta);
    const f32 sn = std::sin(theta);
    const KxVector3 row1 = rowOf(w, 1), row2 = rowOf(w, 2);
    rows[0] = rowOf(w, 0);
    rows[1] = row1 * c + row2 * sn;
    rows[2] = row2 * c - row1 * sn;
    rows[3] = rowOf(w, 3);
    rows[1].w = row1.w * c + row2.w * sn;
    rows[2].w = row2.w * c - row1.w * sn;
}

}  // namespace

cSwingModel::~cSwingModel() {
    dropResource(mpSwing);
    dropResource(mpAfterSwing);
    dropResource(mpDepthBiasTexture);
}

void cSwingModel::buildPropertyList(KxPropertyList& list) {
    cSwing::buildPropertyList(list);
    using T = cSwingModel;
    KxProperty swing;
    list.add(KxProperty::initCustom<&T::getSwing, &T::setSwing>(swing, this, "mpSwing", "resource", 0));
    KxProperty after;
    list.add(KxProperty::initCustom<&T::getAfterSwing, &T::setAfterSwing>(after, this, "mpAfterSwing", "resource", 0));
    list.add(KxProperty::field(this, "mShadowDepthBias", KX_PROP_TYPE_F32, &mShadowDepthBias));
    KxProperty bias;
    list.add(KxProperty::initCustomField(bias, this, "mpDepthBiasTexture", "resource", &mpDepthBiasTexture, 0, 1));
}

f32 cSwingModel::getFrequency() const {
    const rSwingData* data = kxCast<rSwingData>(mpSwing);
    return data != nullptr ? data->mFrequency : mFrequencyFactor;
}

void cSwingModel::setSwing(cResource* resource) { holdResource(mpSwing, resource); }

void cSwingModel::setAfterSwing(cResource* resource) { holdResource(mpAfterSwing, resource); }

const rSwingData* cSwingModel::getSwingData() const {
    const rSwingData* data = kxCast<rSwingData>(mpSwing);
    return data != nullptr && data->getRecordTable() != nullptr ? data : nullptr;
}

void cSwingModel::fillSource(Source& source, const cResource* resource) {
    source = Source{};
    const rSwingData* data = kxCast<rSwingData>(resource);
    if (data == nullptr || data->getRecordTable() == nullptr) return;
    source.mpData = data;
    source.mpBuffer = data->getVertexBuffer();
    source.mExtended = data->mExtendedFormat;
}

void cSwingModel::getStreamState(StreamState& state) const {
    fillSource(state.mSwing, mpSwing);
    fillSource(state.mAfter, mpAfterSwing);
}

void cSwingModel::selectPrimitive(StreamState& state, u32 primitive, u32 vertexCount) {
    for (Source* source : {&state.mSwing, &state.mAfter}) {
        const rSwingData::Record* record = source->mpData != nullptr ? source->mpData->getRecord(primitive) : nullptr;
        // A record whose vertices reach past the buffer binds nothing.
        if (record != nullptr && record->getStride() != 0 && !source->mpData->coversVertices(*record, vertexCount)) {
            record = nullptr;
        }
        source->mpRecord = record;
    }
}

bool cSwingModel::needsRebind(const StreamState& state) {
    for (const Source* source : {&state.mSwing, &state.mAfter}) {
        const u32 stride = strideOf(*source);
        if (stride != source->mStride) return true;
        if (stride != 0 && source->mpRecord->mVertexOffset != source->mOffset) return true;
    }
    return false;
}

void cSwingModel::bindStreams(cDraw& draw, StreamState& state) const {
    bindSource(draw, state.mSwing, 1, nSwingSlots::FORMAT_FIRST);
    u32 next = state.mSwing.mStride != 0 ? 2 : 1;
    bindSource(draw, state.mAfter, next, next == 1 ? nSwingSlots::FORMAT_FIRST : nSwingSlots::FORMAT_SECOND);
    if (state.mAfter.mStride != 0) ++next;
    const u32 values[3] = {nSwingSlots::STREAMS_NONE, nSwingSlots::STREAMS_ONE, nSwingSlots::STREAMS_TWO};
    draw.bindDefault(nSwingSlots::STREAMS, values[next - 1]);
    for (u32 stream = next; stream <= 2; ++stream) {
        draw.setVertexStream(stream, nullptr, 0, 0);
        draw.setStreamLayout(stream, 0);
    }
    const u32 flags = state.mSwing.mpRecord != nullptr ? state.mSwing.mpRecord->mFlags : 0;
    setupSwitches(draw, (flags & rSwingData::Record::FLAG_SHADING) != 0,
                  (flags & rSwingData::Record::FLAG_SHADING_VARIANT) != 0,
                  (flags & rSwingData::Record::FLAG_SECOND_VARIANT) != 0, !isShadowPass(draw));
}

void cSwingModel::setupSwitches(cDraw& draw, bool shading, bool shadingVariant, bool secondVariant,
                                bool outsideShadow) const {
    if (!shading) {
        draw.bindDefault(nSwingSlots::SHADING, nSwingSlots::SHADING_OFF);
        if (draw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue != nullptr) draw.setTexture(nSwingSlots::TEXTURE_DEPTH_BIAS, nullptr);
        return;
    }
    draw.bindDefault(nSwingSlots::SHADING, shadingVariant ? nSwingSlots::SHADING_ON_VARIANT : nSwingSlots::SHADING_ON);
    draw.bindDefault(nSwingSlots::SECOND_VARIANT, secondVariant ? nSwingSlots::SECOND_VARIANT_ON : nSwingSlots::SECOND_VARIANT);
    draw.bindDefault(nSwingSlots::SHADOW, outsideShadow ? nSwingSlots::SHADOW_OUTSIDE : nSwingSlots::SHADOW_INSIDE);
    setupDepthBias(draw);
}

void cSwingModel::setupDepthBias(cDraw& draw) const {
    const rTexture* resource = mpDepthBiasTexture != nullptr && mpDepthBiasTexture->isKindOf(&rTexture::DTI)
                                   ? static_cast<const rTexture*>(mpDepthBiasTexture)
                                   : nullptr;
    nDraw::Texture* texture = resource != nullptr ? resource->getTexture() : nullptr;
    if (texture == nullptr || draw.getTechnique() != nSwingSlots::DEPTH_PRESET || std::fabs(mShadowDepthBias) <= SWING_EPSILON) {
        return;
    }
    if (draw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue != texture) draw.setTexture(nSwingSlots::TEXTURE_DEPTH_BIAS, texture);
    draw.setConstants(nSwingSlots::BLOCK_DEPTH_BIAS, &mShadowDepthBias, 1);
    // Swing pixels drawn with the bias texture carry stencil bit 1.
    const u32 drawClass = draw.getSceneTargetIndex();
    if (drawClass == 12) draw.setTechnique(nSwingSlots::DEPTH_PRESET, 2);
    if (drawClass == 13 || drawClass == 17) draw.setTechnique(nSwingSlots::DEPTH_PRESET, 3);
}

void cSwingModel::setupPrimitive(cDraw& draw, const sScene::Box& box, const StreamState& state) const {
    const Source* swing = &state.mSwing;
    const Source* after = strideOf(state.mAfter) != 0 ? &state.mAfter : nullptr;
    if (strideOf(*swing) == 0 && after != nullptr) {
        swing = after;
        after = nullptr;
    }
    sScene* scene = sScene::getInstance();
    if (strideOf(*swing) == 0) {
        draw.bindDefault(nSwingSlots::WIND, nSwingSlots::NO_WIND);
        return;
    }
    const bool still = (swing->mpRecord->mFlags & rSwingData::Record::FLAG_NO_WIND) != 0;
    // No winds (the flag, a zero mask or group) turns the wind switch off.
    if (scene != nullptr) {
        scene->setupWinds(draw, still ? 0 : 8, box, mWindMask, mWindGroup, getFrequency(), 1.0f, 1.0f);
    } else {
        draw.bindDefault(nSwingSlots::WIND, nSwingSlots::NO_WIND);
    }
    if (windsOff(draw)) clearWinds(draw);
    const u32 slot = after != nullptr ? nSwingSlots::BLOCK_TWO_SOURCES : nSwingSlots::BLOCK_ONE_SOURCE;
    f32* block = draw.writeConstants(slot, after != nullptr ? nSwingSlots::TWO_SOURCES_WORDS : nSwingSlots::ONE_SOURCE_WORDS);
    if (block == nullptr) return;
    writeVectors(block, *swing->mpRecord);
    if (after != nullptr) writeVectors(block + 8, *after->mpRecord);
}

void cSwingModel::setupModel(cDraw& draw, const sScene::Box& box) const {
    const rSwingData* data = kxCast<rSwingData>(mpSwing);
    if (data == nullptr) return;
    draw.bindDefault(nSwingSlots::VARIANT, nSwingSlots::VARIANT + std::min(data->mShadingVariant, rSwingData::MAX_VARIANT));
    draw.bindDefault(nSwingSlots::FLAG_B, data->mShadingB ? nSwingSlots::FLAG_B_ON : nSwingSlots::FLAG_B_OFF);
    draw.bindDefault(nSwingSlots::FLAG_A, data->mShadingA ? nSwingSlots::FLAG_A_ON : nSwingSlots::FLAG_A_OFF);
    draw.bindDefault(nSwingSlots::FLAG_C, data->mShadingC ? nSwingSlots::FLAG_C_ON : nSwingSlots::FLAG_C_OFF);
    draw.bindDefault(nSwingSlots::MODEL, nSwingSlots::MODEL);
    setupViewFrame(draw);
    if (sScene* scene = sScene::getInstance()) {
        scene->setupWinds(draw, 8, box, mWindMask, mWindGroup, data->mFrequency, 1.0f, 1.0f);
    }
}

void cSwingModel::setupViewFrame(cDraw& draw) const {
    KxVector3 rows[4];
    if (!isShadowPass(draw) || !shadowFrame(draw, rows)) levelledCameraFrame(draw, rows);
    f32 block[nSwingSlots::VIEW_FRAME_WORDS];
    for (u32 i = 0; i < 4; ++i) {
        const f32 row[4] = {rows[i].x, rows[i].y, rows[i].z, rows[i].w};
        std::copy(row, row + 4, block + 4 * i);
    }
    // (-row0 - row1) - (row0 - row1): minus twice the right axis.
    KxVector3 d = rows[0] * -2.0f;
    d.w = 0.0f;
    d = normalisedIfLong(d);
    block[16] = d.x;
    block[17] = d.y;
    block[18] = d.z;
    draw.setConstants(nSwingSlots::BLOCK_VIEW_FRAME, block, nSwingSlots::VIEW_FRAME_WORDS);
}

void cSwingModel::resetStreams(cDraw& draw) {
    if (draw.getSlot(nSwingSlots::TEXTURE_DEPTH_BIAS).mpValue != nullptr) draw.setTexture(nSwingSlots::TEXTURE_DEPTH_BIAS, nullptr);
    for (u32 stream = 1; stream <= 3; ++stream) {
        if (draw.getStreamLayout(stream) != 0) draw.setStreamLayout(stream, 0);
        draw.setVertexStream(stream, nullptr, 0, 0);
    }
}
