#include "fx/effect/rEffectStrip.h"

#include <cmath>

#include "core/io/KxStream.h"
#include "core/math/KxCubicCurve.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rEffectStrip, cResource, 0);

namespace {

using nEffectFile::readAt;

KxVector4 transformPoint(const KxVector4& p, const KxMatrix44& m) {
    KxVector4 out;
    out.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    out.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    out.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    return out;
}

KxVector4 transformNormal(const KxVector4& n, const KxMatrix44& m) {
    KxVector4 out;
    out.x = n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0];
    out.y = n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1];
    out.z = n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2];
    return out;
}

// Normalised only when long enough; w stays 0.
KxVector4 normalized(KxVector4 v) {
    v.w = 0.0f;
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length < KX_NORMALIZE_EPSILON) return v;
    return KxVector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

KxVector4 scaled(const KxVector4& v, const KxVector4& s) { return {v.x * s.x, v.y * s.y, v.z * s.z, 0.0f}; }

void addWeighted(KxMatrix44& sum, const KxMatrix44& m, f32 w) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) sum.m[r][c] += w * m.m[r][c];
}

// The skinning product of one influence. A joint the model does not have
// takes the unit's own matrix.
KxMatrix44 influence(const cEffectStripModel& model, u32 number) {
    const u32 index = model.remapJoint(number);
    if (index >= model.getJointNum()) return model.getAttachMatrix(255);
    return model.getInverseBind(index) * model.getJointWorld(index);
}

KxVector4 hermite(const KxVector4* p, f32 t) {
    const f32 t2 = t * t, t3 = t2 * t;
    const f32 h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
    KxVector4 out = p[0] * h00 + (p[1] - p[0]) * h10 + p[1] * h01 + (p[2] - p[1]) * h11;
    out.w = 0.0f;
    return out;
}

KxVector4 cubic(const KxVector4* p, f32 u) {
    KxCubicCurve curve;
    kxCurveThroughFourPoints(curve, KxVector3{p[0].x, p[0].y, p[0].z, 0.0f}, KxVector3{p[1].x, p[1].y, p[1].z, 0.0f},
                             KxVector3{p[2].x, p[2].y, p[2].z, 0.0f}, KxVector3{p[3].x, p[3].y, p[3].z, 0.0f});
    KxVector4 out = curve.evaluate(u);
    out.w = 0.0f;
    return out;
}

}  // namespace

rEffectStrip::rEffectStrip() { mAttr = ATTR; }

rEffectStrip::~rEffectStrip() { freeData(); }

void rEffectStrip::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPartsNum", KX_PROP_TYPE_U32, &mPartsNum, PROPERTY_ATTR));
    list.add(KxProperty::field(this, "mJointNum", KX_PROP_TYPE_U32, &mJointNum, PROPERTY_ATTR));
    list.add(KxProperty::field(this, "mTotalVertexNum", KX_PROP_TYPE_U32, &mTotalVertexNum, PROPERTY_ATTR));
    list.add(KxProperty::field(this, "mTotalIndexNum", KX_PROP_TYPE_U32, &mTotalIndexNum, PROPERTY_ATTR));
    list.add(KxProperty::field(this, "mParamBuffSize", KX_PROP_TYPE_U32, &mParamBuffSize, PROPERTY_ATTR));
}

bool rEffectStrip::bodyFits(const u8* body, u32 size, u32 parts) {
    if (u64(parts) * 4 > size) return false;
    for (u32 p = 0; p < parts; ++p) {
        const u64 at = readAt<u32>(body, u64(p) * 4);
        if (at + 8 > size) return false;
        const u32 vertices = readAt<u32>(body, at);
        const u32 triangles = readAt<u32>(body, at + 4);
        const u64 triangleStart = at + 8 + u64(vertices) * VERTEX_BYTES;
        if (triangleStart + u64(triangles) * TRIANGLE_BYTES > size) return false;
        for (u32 t = 0; t < triangles; ++t)
            for (u32 k = 0; k < 3; ++k)
                if (readAt<u16>(body, triangleStart + u64(t) * TRIANGLE_BYTES + k * 2) >= vertices) return false;
    }
    return true;
}

bool rEffectStrip::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    if (!file.holdsHeader(HEADER_BYTES, MAGIC, VERSION)) return false;
    const u32 bodySize = file.word(8);
    if (bodySize == 0 || bodySize > file.size() - HEADER_BYTES) return false;
    if (!bodyFits(file.bytes() + HEADER_BYTES, bodySize, file.word(16))) return false;
    freeData();
    mpData = nEffectFile::copyBody(&DTI, file.bytes() + HEADER_BYTES, bodySize);
    if (mpData == nullptr) return false;
    mParamBuffSize = bodySize;
    mPartsNum = file.word(16);
    mJointNum = file.word(20);
    mTotalVertexNum = file.word(24);
    mTotalIndexNum = file.word(28);
    return true;
}

bool rEffectStrip::save(KxStream& stream) {
    if (mpData == nullptr) return false;
    const u32 words[8] = {MAGIC, VERSION, mParamBuffSize, 0, mPartsNum, mJointNum, mTotalVertexNum, mTotalIndexNum};
    return nEffectFile::writeWhole(stream, words, sizeof words, mpData, mParamBuffSize);
}

void rEffectStrip::unload() {
    freeData();
    mAttr = ATTR;
}

void rEffectStrip::freeData() {
    nEffectFile::freeBody(&DTI, mpData);
    mpData = nullptr;
    mParamBuffSize = mPartsNum = mJointNum = mTotalVertexNum = mTotalIndexNum = 0;
}

u32 rEffectStrip::partOffset(u32 part) const { return readAt<u32>(mpData, u64(part) * 4); }

u32 rEffectStrip::getPartVertexNum(u32 part) const {
    return mpData != nullptr && part < mPartsNum ? readAt<u32>(mpData, partOffset(part)) : 0;
}

u32 rEffectStrip::getPartTriangleNum(u32 part) const {
    return mpData != nullptr && part < mPartsNum ? readAt<u32>(mpData, partOffset(part) + 4) : 0;
}

const u8* rEffectStrip::vertexAt(u32 part, u32 index) const {
    return mpData + partOffset(part) + 8 + u64(index) * VERTEX_BYTES;
}

KxMatrix44 rEffectStrip::skinMatrix(u32 part, u32 index, const KxVector4& scale, const cEffectStripModel& model) const {
    const u8* vertex = vertexAt(part, index);
    KxMatrix44 sum;
    f32 total = 0.0f;
    for (u32 k = 1; k <= 3; ++k) {
        const u8 weight = vertex[28 + k];
        if (weight == 0) continue;
        const f32 w = f32(weight) * (1.0f / 255.0f);
        addWeighted(sum, influence(model, vertex[12 + k]), w);
        total += w;
    }
    // Weights summing above one give the main joint a negative weight, as stored.
    addWeighted(sum, influence(model, vertex[12]), 1.0f - total);
    for (int r = 0; r < 4; ++r) {
        sum.m[r][0] *= scale.x;
        sum.m[r][1] *= scale.y;
        sum.m[r][2] *= scale.z;
    }
    return sum;
}

void rEffectStrip::transform(KxVector4& pos, KxVector4* normal, u32 part, u32 index, const KxVector4& scale,
                             Mode mode, const cEffectStripModel* model, u32 joint, const KxVector4& offset) const {
    const u8* vertex = vertexAt(part, index);
    const KxVector4 v{readAt<f32>(vertex, 0), readAt<f32>(vertex, 4), readAt<f32>(vertex, 8), 0.0f};
    const KxVector4 n{readAt<f32>(vertex, 16), readAt<f32>(vertex, 20), readAt<f32>(vertex, 24), 0.0f};
    const KxVector4 o = mode == Mode::MODEL_NORMAL ? offset : KxVector4{};
    if (mode == Mode::PLAIN || model == nullptr) {
        pos = scaled(v, scale) + (mode == Mode::PLAIN ? KxVector4{} : o);
        pos.w = 0.0f;
        if (normal != nullptr) *normal = n;
        return;
    }
    if (mJointNum != 0 && model->getJointNum() >= mJointNum) {
        const KxMatrix44 skin = skinMatrix(part, index, scale, *model);
        const KxVector3 origin = model->getQuantOrigin();
        const f32 extent = model->getQuantExtent();
        const KxVector4 q{(v.x - origin.x) / extent, (v.y - origin.y) / extent, (v.z - origin.z) / extent, 0.0f};
        pos = transformPoint(q, skin);
        if (normal != nullptr) *normal = normalized(transformNormal(n, skin));
        return;
    }
    const KxMatrix44& attach = model->getAttachMatrix(joint);
    pos = transformPoint(scaled(v, scale) + o, attach);
    if (normal != nullptr) *normal = normalized(transformNormal(n, attach));
}

void rEffectStrip::gatherVertices(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, u32 count,
                                  const KxVector4& scale, Mode mode, const cEffectStripModel* model, u32 joint,
                                  const KxVector4& offset) const {
    for (u32 i = 0; i < count; ++i)
        transform(pos[i], normal != nullptr ? &normal[i] : nullptr, part, indices[i], scale, mode, model, joint, offset);
}

// The routines below share one shape: gather the vertices, then interpolate
// positions and normals alike.
void rEffectStrip::vertexPoint(KxVector4* pos, KxVector4* normal, u32 part, u32 index, const KxVector4& scale) const {
    transform(*pos, normal, part, index, scale, Mode::PLAIN, nullptr, 0, {});
}
bool rEffectStrip::vertexPoint(KxVector4* pos, KxVector4* normal, u32 part, u32 index, const KxVector4& scale,
                               const cEffectStripModel* model, u32 joint, const KxVector4& offset) const {
    transform(*pos, normal, part, index, scale, Mode::MODEL_NORMAL, model, joint, offset);
    return model != nullptr;
}
bool rEffectStrip::vertexPoint(KxVector4* pos, u32 part, u32 index, const KxVector4& scale,
                               const cEffectStripModel* model, u32 joint) const {
    transform(*pos, nullptr, part, index, scale, Mode::MODEL_POSITION, model, joint, {});
    return model != nullptr;
}

namespace {

template <class Gather, class Combine>
void pointOf(KxVector4* pos, KxVector4* normal, u32 count, const Gather& gather, const Combine& combine) {
    KxVector4 p[4], n[4];
    gather(p, normal != nullptr ? n : nullptr, count);
    *pos = combine(p);
    if (normal != nullptr) *normal = normalized(combine(n));
}

}  // namespace

#define KX_STRIP_ROUTINES(NAME, COUNT, ARGS, CALLARGS, COMBINE)                                                     \
    void rEffectStrip::NAME(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices ARGS,                    \
                            const KxVector4& scale) const {                                                          \
        pointOf(pos, normal, COUNT, [&](KxVector4* p, KxVector4* n, u32 c) {                                         \
            gatherVertices(p, n, part, indices, c, scale, Mode::PLAIN, nullptr, 0, {});                              \
        }, COMBINE);                                                                                                 \
    }                                                                                                                \
    bool rEffectStrip::NAME(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices ARGS,                    \
                            const KxVector4& scale, const cEffectStripModel* model, u32 joint,                       \
                            const KxVector4& offset) const {                                                         \
        pointOf(pos, normal, COUNT, [&](KxVector4* p, KxVector4* n, u32 c) {                                         \
            gatherVertices(p, n, part, indices, c, scale, Mode::MODEL_NORMAL, model, joint, offset);                 \
        }, COMBINE);                                                                                                 \
        return model != nullptr;                                                                                     \
    }                                                                                                                \
    bool rEffectStrip::NAME(KxVector4* pos, u32 part, const u32* indices ARGS, const KxVector4& scale,               \
                            const cEffectStripModel* model, u32 joint) const {                                       \
        pointOf(pos, nullptr, COUNT, [&](KxVector4* p, KxVector4* n, u32 c) {                                        \
            gatherVertices(p, n, part, indices, c, scale, Mode::MODEL_POSITION, model, joint, {});                   \
        }, COMBINE);                                                                                                 \
        return model != nullptr;                                                                                     \
    }

#define KX_COMMA ,
KX_STRIP_ROUTINES(linearPoint, 2, KX_COMMA f32 t, t, [&](const KxVector4* p) {
    KxVector4 out = p[0] + (p[1] - p[0]) * t;
    out.w = 0.0f;
    return out;
})
KX_STRIP_ROUTINES(hermitePoint, 3, KX_COMMA f32 t, t, [&](const KxVector4* p) { return hermite(p, t); })
KX_STRIP_ROUTINES(cubicPoint, 4, KX_COMMA u32 segment KX_COMMA f32 t, t,
                  [&](const KxVector4* p) { return cubic(p, f32(segment) + t); })
#undef KX_COMMA
#undef KX_STRIP_ROUTINES

namespace {

KxVector4 weighted(const KxVector4* p, const f32* w) {
    KxVector4 out = p[0] * w[0] + p[1] * w[1] + p[2] * w[2];
    out.w = 0.0f;
    return out;
}

}  // namespace

void rEffectStrip::trianglePoint(KxVector4* pos, KxVector4* normal, u32 part, u32 triangle, const f32* weights,
                                 const KxVector4& scale) const {
    trianglePoint(pos, normal, part, triangle, weights, scale, nullptr, 0, {});
    // Without a model the model-aware form adds the offset, here zero: the plain result.
}

bool rEffectStrip::trianglePoint(KxVector4* pos, KxVector4* normal, u32 part, u32 triangle, const f32* weights,
                                 const KxVector4& scale, const cEffectStripModel* model, u32 joint,
                                 const KxVector4& offset) const {
    const u64 at = partOffset(part) + 8 + u64(getPartVertexNum(part)) * VERTEX_BYTES + u64(triangle) * TRIANGLE_BYTES;
    const u32 indices[3] = {readAt<u16>(mpData, at), readAt<u16>(mpData, at + 2), readAt<u16>(mpData, at + 4)};
    pointOf(pos, normal, 3, [&](KxVector4* p, KxVector4* n, u32 c) {
        gatherVertices(p, n, part, indices, c, scale, Mode::MODEL_NORMAL, model, joint, offset);
    }, [&](const KxVector4* p) { return weighted(p, weights); });
    return model != nullptr;
}

bool rEffectStrip::gatherPart(KxVector4* pos, u32 part, const KxVector4& scale, const cEffectStripModel* model,
                              u32 joint) const {
    const u32 count = getPartVertexNum(part);
    for (u32 i = 0; i < count; ++i) transform(pos[i], nullptr, part, i, scale, Mode::MODEL_POSITION, model, joint, {});
    return model != nullptr;
}
