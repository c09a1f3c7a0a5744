// Where a particle is: the emission shapes, the placement on the emission
// strip, the positions of the guided kinds (strip path, chain, curve
// offset, axis) with the strip path's arc-length table, and the orbit
// offset. Strip and chain indices are checked against the strip's parts
// and the kind data's own counts before any vertex or point is read.
#include <algorithm>
#include <cmath>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/uEffect.h"
#include "geometry/shape/KxMatrixOps.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

constexpr u32 kPlaceCommonShape = 96;
constexpr u32 kPlaceCommonSurface = 124;
constexpr u32 kPlaceCommonShapeCurve = 182;
constexpr u32 kPlaceKeepStripFrame = 1u << 10;
constexpr u32 kPlaceMotionPathWord = 120;
constexpr u32 kPlaceMotionSubdivisions = 124;
constexpr u32 kPlaceMotionAxisLength = 120;
constexpr u32 kPlaceMotionEndWord = 64;
constexpr u32 kPlaceKindHeader = 32;
constexpr u32 kPlaceChainLength = 8;
constexpr u32 kPlaceChainFlags = 28;
constexpr u32 kPlaceChainDirection = 80;
constexpr u32 kPlaceChainBuffers = 144;
constexpr u32 kPlaceMotionChainPoints = 120;
constexpr u32 kPlacePathEnd = 0x400;
constexpr u32 kPlacePerOwnerPath = 1u << 14;
constexpr u16 kPlaceRotateOffset = 0x2;
constexpr f32 kPlaceQuarterTurn = 0.25f;
// The spawn collision test's common block fields.
constexpr u32 kPlaceCommonPlacementWord = 120;
constexpr u32 kPlaceCommonTestLength = 164;
constexpr u32 kPlaceCommonTestLift = 168;
constexpr u32 kPlaceAlongNormal = 1u << 21;
constexpr f32 kPlaceSegmentEpsilon = 1.1920929e-7f;
constexpr u32 kPlaceStateShapeCurve = 1u << 10;

KxVector3 placeVector(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }

KxVector3 placeProduct(const KxVector3& a, const KxVector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, 0.0f}; }

f32 placeLength(const KxVector4& a, const KxVector4& b) {
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// The cubic window of four vertices around segment e of c and the segment
// within it; every index lies inside 0..c-1.
u32 placeCubicWindow(u32 e, u32 c, bool closed, u32 (&indices)[4]) {
    u32 k = 1;
    if (!closed) k = e == 0 ? 0 : (e + 2 == c ? 2 : 1);
    for (u32 i = 0; i < 4; ++i) indices[i] = (e + c * 4 + i - k) % c;
    return k;
}

}  // namespace

f32 locateInCumulative(const f32* table, u32 count, f32 x, u32 start) {
    u32 i = std::min(start, count);
    f32 prev = i == 0 ? 0.0f : table[i - 1];
    // A hint past x (the distance went back) starts again from the front.
    if (i > 0 && x < prev) {
        i = 0;
        prev = 0.0f;
    }
    while (i < count) {
        if (x < table[i]) return f32(i) + (x - prev) / (table[i] - prev);
        prev = table[i];
        ++i;
    }
    return f32(count);
}

// ---- Emission shapes ----

KxVector3& cParticleGenerator::emissionShapeOffset(KxVector3& out, u32 serial, u32 type, u32 count, const f32* b,
                                                   u16* groupCounter) {
    cParticleSpawnInfo spawn;
    spawn.mpGroupCounter = groupCounter;
    cParticleDrawSource draw(mRandomCounter, &spawn);
    const bool box = type >= 1 && type <= 3;
    f32 f = 0.0f;
    if (count == 0) f = draw.real();
    else f = f32(serial % (box ? count + 1 : count)) / f32(count);
    const f32 h = 2.0f * f - 1.0f;
    out = {};
    if (box) {
        const f32 r1 = draw.real();
        const f32 r2 = draw.real();
        const f32 first = 2.0f * r1 - 1.0f, second = 2.0f * r2 - 1.0f;
        if (type == 1) out = {h * b[0], first * b[2], second * b[4], 0.0f};
        if (type == 2) out = {first * b[0], h * b[2], second * b[4], 0.0f};
        if (type == 3) out = {first * b[0], second * b[2], h * b[4], 0.0f};
    } else if (type >= 4 && type <= 6) {
        const f32 r1 = draw.real();
        const f32 r2 = draw.real();
        const f32 v = 1.0f - particleTableSin(kPlaceQuarterTurn * r1);
        const f32 c = particleTableCos(f), s = particleTableSin(f);
        if (type == 4) out = {b[0] + r2 * b[1], (b[2] + v * b[3]) * c, (b[4] + v * b[5]) * s, 0.0f};
        if (type == 5) out = {(b[0] + v * b[1]) * s, b[2] + r2 * b[3], (b[4] + v * b[5]) * c, 0.0f};
        if (type == 6) out = {(b[0] + v * b[1]) * c, (b[2] + v * b[3]) * s, b[4] + r2 * b[5], 0.0f};
    } else if (type == 7 || type == 8) {
        const f32 r1 = draw.real();
        const f32 r2 = draw.real();
        const f32 r3 = draw.real();
        const f32 phi = (type == 7 ? 0.5f : kPlaceQuarterTurn) * f;
        const f32 t = type == 7 ? 1.0f - particleTableSin(kPlaceQuarterTurn * r2) : particleTableSin(kPlaceQuarterTurn * r2);
        out = {(b[0] + t * b[1]) * particleTableSin(phi) * particleTableSin(r1), (b[2] + r3 * b[3]) * particleTableCos(phi),
               (b[4] + t * b[5]) * particleTableSin(phi) * particleTableCos(r1), 0.0f};
    }
    out = placeProduct(out, {mRandomRate3.x, mRandomRate3.y, mRandomRate3.z, 0.0f});
    return out;
}

KxVector3& cParticleGenerator::curveShapeOffset(KxVector3& out, u32 serial, u16* groupCounter) {
    cParticleSpawnInfo spawn;
    spawn.mpGroupCounter = groupCounter;
    cParticleDrawSource draw(mRandomCounter, &spawn);
    const u32 type = mShapeType;
    const u32 count = mShapeParam;
    const bool box = type >= 1 && type <= 3;
    const f32 f = count == 0 ? draw.real() : f32(serial % (box ? count + 1 : count)) / f32(count);
    const f32 h = 2.0f * f - 1.0f;
    f32 factors[3] = {0.0f, 0.0f, 0.0f};
    f32 r1 = 0.0f, r2 = 0.0f;
    if (box || (type >= 4 && type <= 8)) {
        r1 = draw.real();
        r2 = draw.real();
    }
    if (type >= 4 && type <= 6) {
        const f32 v = 1.0f - particleTableSin(kPlaceQuarterTurn * r1);
        factors[0] = factors[1] = factors[2] = v;
        factors[type - 4] = r2;  // the axial one
    } else if (type == 7 || type == 8) {
        const f32 t = 1.0f - particleTableSin(kPlaceQuarterTurn * r2);
        factors[0] = factors[2] = t;
        factors[1] = draw.real();
    }
    KxVector4 v{};
    if (const cEffectCurve* curve = mParam.curve(kPlaceCommonShapeCurve, cEffectCurve::VECTOR_KEY)) {
        particleEvalVectorCurve(&v, curve, ownCurveTime(curve), factors);
    }
    const f32 c = particleTableCos(f), sn = particleTableSin(f);
    out = {};
    if (type == 1) out = {h * v.x, (2.0f * r1 - 1.0f) * v.y, (2.0f * r2 - 1.0f) * v.z, 0.0f};
    if (type == 2) out = {(2.0f * r1 - 1.0f) * v.x, h * v.y, (2.0f * r2 - 1.0f) * v.z, 0.0f};
    if (type == 3) out = {(2.0f * r1 - 1.0f) * v.x, (2.0f * r2 - 1.0f) * v.y, h * v.z, 0.0f};
    if (type == 4) out = {v.x, v.y * c, v.z * sn, 0.0f};
    if (type == 5) out = {v.x * sn, v.y, v.z * c, 0.0f};
    if (type == 6) out = {v.x * c, v.y * sn, v.z, 0.0f};
    if (type == 7 || type == 8) {
        const f32 phi = (type == 7 ? 0.5f : kPlaceQuarterTurn) * f;
        out = {v.x * particleTableSin(phi) * particleTableSin(r1), v.y * particleTableCos(phi), v.z * particleTableSin(phi) * particleTableCos(r1), 0.0f};
    }
    out = placeProduct(out, {mRandomRate3.x, mRandomRate3.y, mRandomRate3.z, 0.0f});
    return out;
}

KxVector3& cParticleGenerator::commonShapeOffset(KxVector3& out, u32 serial, u16* groupCounter) {
    if ((mState & kPlaceStateShapeCurve) != 0) return curveShapeOffset(out, serial, groupCounter);
    f32 b[6];
    for (u32 i = 0; i < 6; ++i) b[i] = mParam.f32At(kPlaceCommonShape + 4 * i);
    return emissionShapeOffset(out, serial, mShapeType, mShapeParam, b, groupCounter);
}

// ---- The emission strip ----

bool cParticleGenerator::stripPlacementInside(const rEffectStrip& strip, u32 surface,
                                              const cParticlePlacement& placement) const {
    const u32 part = placement.mWord & 0xFFFFu;
    if (part >= strip.mPartsNum) return false;
    const u32 count = surface == 4 ? strip.getPartTriangleNum(part) : strip.getPartVertexNum(part);
    // The stored count names the windows: it must be the part's own.
    return count != 0 && placement.mCount == count && placement.mElement < count;
}

bool cParticleGenerator::sampleCommonStrip(const rEffectStrip& strip, const cParticlePlacement& placement,
                                           const KxVector3& offset, KxVector3& position, KxVector3& normal) const {
    const u32 surface = mParam.u8At(kPlaceCommonSurface);
    position = offset;
    normal = {};
    if (surface > 4 || !stripPlacementInside(strip, surface, placement)) return false;
    return sampleStrip(strip, surface, placement, offset, position, normal);
}

KxVector3& cParticleGenerator::placeOnCommonStrip(KxVector3& out, const cParticlePlacement& placement,
                                                  const KxVector3& offset) const {
    const rEffectStrip* strip = particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP);
    KxVector3 p{};
    KxVector3 n{};
    const bool world = strip != nullptr && sampleCommonStrip(*strip, placement, KxVector3{}, p, n);
    const KxMatrix44& joint = jointWorld();
    const KxVector3 scale = jointScaleVector();
    const bool keepFrame = (mParam.u32At(kPlaceCommonSurface) & kPlaceKeepStripFrame) != 0;
    KxVector3 local = offset;
    if (world) {
        // A sample on the parent model is a world point: the offset turns
        // with the joint or the strip's normal, without the joint's position.
        const KxVector3 o = placeProduct(offset, scale);
        KxVector3 axis;
        effectAxisVector(axis, mFlags3 >> 4 & 0xFu);
        const KxVector3 turned = keepFrame ? particleRowsRotate(o, joint)
                                           : particleRowsRotate(o, effectQuaternionRows(effectShortestArc(axis, n)));
        out = {p.x + turned.x, p.y + turned.y, p.z + turned.z, 0.0f};
        return out;
    }
    if (!keepFrame) {
        KxVector3 axis;
        effectAxisVector(axis, mFlags3 >> 4 & 0xFu);
        local = particleRowsRotate(offset, effectQuaternionRows(effectShortestArc(axis, n)));
    }
    const KxVector3 placed = particleRowsRotate(placeProduct(p + local, scale), joint);
    out = {placed.x + joint.m[3][0], placed.y + joint.m[3][1], placed.z + joint.m[3][2], 0.0f};
    return out;
}

// ---- Guided positions ----

KxVector3& cParticleGenerator::placeGuidedOffset(KxVector3& out, const cParticleMotionRecord* record,
                                                 KxVector3 offset) const {
    if ((record->mMotionFlags & kPlaceRotateOffset) != 0) {
        KxMatrix44 r;
        effectEulerToMatrix(r, record->mAngles, mFlags3 & 0xFu);
        offset = particleRowsRotate(offset, r);
    }
    if (particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP) != nullptr) {
        placeOnCommonStrip(out, record->getGuidedPlacement(), offset);
    } else {
        const KxMatrix44& joint = jointWorld();
        const KxVector3 placed = particleRowsRotate(placeProduct(offset + record->mVelocity, jointScaleVector()), joint);
        out = {placed.x + joint.m[3][0], placed.y + joint.m[3][1], placed.z + joint.m[3][2], 0.0f};
    }
    out.w = 0.0f;
    return out;
}

u32 cParticleGenerator::curveOffsetPosition(const cParticleMotionRecord* record, const KxVector3& shape,
                                            KxVector3& out) const {
    const f32* factors = reinterpret_cast<const f32*>(mpKindData);
    const KxVector3 f = factors != nullptr ? KxVector3{factors[0], factors[1], factors[2], 0.0f}
                                           : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    placeGuidedOffset(out, record, placeProduct(shape, f));
    return 0;
}

u32 cParticleGenerator::axisPosition(cParticleMotionRecord* record, KxVector3& out, u32 slot) const {
    const f32 overall = mpKindData != nullptr ? reinterpret_cast<const f32*>(mpKindData)[7] : 1.0f;
    const f32 m = overall * mMotionParam.f32At(kPlaceMotionAxisLength);
    const u32 end = mMotionParam.u32At(kPlaceMotionEndWord);
    const bool runOn = (end & 0xFFu) != 0 && (end & 1u << 8) != 0;
    f32 s = record->mDistance[slot];
    u32 flags = 0;
    if (s > m || s < 0.0f) {
        flags = kPlacePathEnd;
        if (!runOn) s = s > m ? m : 0.0f;
    }
    record->mDistance[slot] = s;
    KxVector3 axis;
    effectAxisVector(axis, mFlags3 >> 4 & 0xFu);
    placeGuidedOffset(out, record, axis * s);
    return flags;
}

u32 cParticleGenerator::pathTableCount() const {
    const rEffectStrip* path = particleEntryStrip(mpEntry, rEffectList::SLOT_PATH_STRIP);
    const u32 word = mMotionParam.u32At(kPlaceMotionPathWord);
    const u32 part = word >> 16;
    if (path == nullptr || part >= path->mPartsNum) return 0;
    const u32 v = path->getPartVertexNum(part);
    const u32 segments = (word & 1u << 11) != 0 ? v : (v > 0 ? v - 1 : 0);
    const u64 n = u64(segments) * mMotionParam.u32At(kPlaceMotionSubdivisions);
    // The table was sized by the same counts at bind; a larger product never fits.
    const u64 used = mpKindData != nullptr ? u64(mpKindData - mpOwnBuffer) + kPlaceKindHeader : u64(mOwnBufferSize);
    const u64 room = mOwnBufferSize > used ? (mOwnBufferSize - used) / 4 : 0;
    return n <= room ? u32(n) : 0;
}

f32* cParticleGenerator::pathTable() const {
    return mpKindData != nullptr ? reinterpret_cast<f32*>(mpKindData + kPlaceKindHeader) : nullptr;
}

const cEffectStripModel* cParticleGenerator::pathModel() const {
    // A per-owner path follows the owner's parent when that is a model unit.
    const bool perOwner = (mMotionParam.u32At(kPlaceMotionPathWord) & kPlacePerOwnerPath) != 0;
    if (!perOwner || mpEffect == nullptr || uEffect::sWorldServices.stripModelOf == nullptr) return nullptr;
    const uCoord* parent = mpEffect->getParent();
    if (parent == nullptr || (mpEffect->getFlags2() & uBaseEffect::FLAG2_PARENT_MODEL) == 0) return nullptr;
    return uEffect::sWorldServices.stripModelOf(parent);
}

KxVector4* cParticleGenerator::pathModelPoints() const {
    // After the table, rounded to 16 bytes, room for every vertex of the part.
    const rEffectStrip* path = particleEntryStrip(mpEntry, rEffectList::SLOT_PATH_STRIP);
    const u32 part = mMotionParam.u32At(kPlaceMotionPathWord) >> 16;
    if (mpKindData == nullptr || path == nullptr || part >= path->mPartsNum) return nullptr;
    const u64 at = u64(mpKindData - mpOwnBuffer) + kPlaceKindHeader + ((u64(pathTableCount()) * 4 + 15) & ~u64(15));
    const u64 bytes = u64(path->getPartVertexNum(part)) * sizeof(KxVector4);
    return at + bytes <= mOwnBufferSize ? reinterpret_cast<KxVector4*>(mpOwnBuffer + at) : nullptr;
}

u32 cParticleGenerator::stripPathPosition(cParticleMotionRecord* record, KxVector3& out, u32 slot) const {
    const rEffectStrip* path = particleEntryStrip(mpEntry, rEffectList::SLOT_PATH_STRIP);
    const u32 n = pathTableCount();
    const f32* table = pathTable();
    if (table == nullptr || path == nullptr) return 0;
    const u32 word = mMotionParam.u32At(kPlaceMotionPathWord);
    const u32 part = word >> 16;
    const u32 v = part < path->mPartsNum ? path->getPartVertexNum(part) : 0;
    const u32 subdivisions = mMotionParam.u32At(kPlaceMotionSubdivisions);
    const bool closed = (word & 1u << 11) != 0;
    const f32 total = n > 0 ? table[n - 1] : 0.0f;
    const cEffectStripModel* model = pathModel();
    f32 s = record->mDistance[slot];
    f32 u = 0.0f;
    u32 flags = 0;
    f32* param = record->pathParam();
    // On a moving model the last parameter says nothing: the walk restarts.
    if (model != nullptr) param[slot] = 0.0f;
    if (total != 0.0f) {
        if (closed) {
            const bool wrapped = s >= total || s < 0.0f;
            if (s >= total) s = s - std::floor(s / total) * total;
            else if (s < 0.0f) s = total - (-s - std::floor(-s / total) * total);
            u = locateInCumulative(table, n, s, wrapped ? 0 : u32(std::max(param[slot], 0.0f)));
        } else if (s >= total) {
            u = f32(n);
            flags = kPlacePathEnd;
        } else if (s >= 0.0f) {
            u = locateInCumulative(table, n, s, u32(std::max(param[slot], 0.0f)));
        }
    }
    record->mDistance[slot] = s;
    param[slot] = u;
    KxVector4 point{};
    const KxVector4 scale = pathScale();
    if (v == 0) {
        // An empty part has no point to stand on: the path's origin.
    } else if (u >= f32(n) || subdivisions == 0) {
        path->vertexPoint(&point, part, v - 1, scale, model, mAttachJoint);
    } else {
        const u32 c = u32(u);
        const u32 e = std::min(c / subdivisions, v - 1);
        const f32 t = (f32(c % subdivisions) + (u - f32(c))) / f32(subdivisions);
        const u32 interpolation = word & 0xFFu;
        const bool hermiteAsLinear = !closed && (e + 1) % v >= (e + 2) % v;
        if (interpolation == 1 || (interpolation == 2 && hermiteAsLinear)) {
            const u32 indices[2] = {e, (e + 1) % v};
            path->linearPoint(&point, part, indices, t, scale, model, mAttachJoint);
        } else if (interpolation == 2) {
            const u32 indices[3] = {e, (e + 1) % v, (e + 2) % v};
            path->hermitePoint(&point, part, indices, t, scale, model, mAttachJoint);
        } else if (interpolation == 3) {
            u32 indices[4];
            const u32 k = placeCubicWindow(e, v, closed, indices);
            path->cubicPoint(&point, part, indices, k, t, scale, model, mAttachJoint);
        }
    }
    // A point on the model is a world position already.
    if (model != nullptr) out = placeVector(point);
    else placeGuidedOffset(out, record, placeVector(point));
    return flags;
}

KxVector4 cParticleGenerator::pathScale() const {
    const f32* factors = reinterpret_cast<const f32*>(mpKindData);
    return factors != nullptr ? KxVector4{factors[0], factors[1], factors[2], 0.0f} : KxVector4{1.0f, 1.0f, 1.0f, 0.0f};
}

bool cParticleGenerator::buildPathTable(bool refresh) {
    f32* table = pathTable();
    const rEffectStrip* path = particleEntryStrip(mpEntry, rEffectList::SLOT_PATH_STRIP);
    const u32 n = pathTableCount();
    // Points on a parent model move with it, so its table is built every
    // frame; a plain path's table stands until a refresh.
    const cEffectStripModel* model = pathModel();
    if (table == nullptr || path == nullptr || (!refresh && model == nullptr) || n == 0) return false;
    const u32 word = mMotionParam.u32At(kPlaceMotionPathWord);
    const u32 part = word >> 16;
    const u32 v = path->getPartVertexNum(part);
    const u32 a = mMotionParam.u32At(kPlaceMotionSubdivisions);
    const bool closed = (word & 1u << 11) != 0;
    KxVector4* points = model != nullptr ? pathModelPoints() : nullptr;
    if (v == 0 || (model != nullptr && points == nullptr)) {
        std::fill(table, table + n, 0.0f);
        return false;
    }
    const KxVector4 scale = pathScale();
    if (points != nullptr) path->gatherPart(points, part, scale, model, mAttachJoint);
    const auto pathPoint = [&](u32 i) {
        KxVector4 p{};
        if (points != nullptr) p = points[i];
        else path->vertexPoint(&p, part, i, scale, nullptr, 0);
        return p;
    };
    const u32 segments = closed ? v : v - 1;
    // Every segment is split into `a` equal steps of its chord, so the
    // lookup moves at one even speed along each segment.
    f32 sum = 0.0f;
    for (u32 i = 0; i < segments; ++i) {
        const f32 step = placeLength(pathPoint((i + 1) % v), pathPoint(i)) / f32(a);
        for (u32 j = 0; j < a; ++j) {
            sum += step;
            table[i * a + j] = sum;
        }
    }
    return true;
}

u32 cParticleGenerator::chainPosition(cParticleMotionRecord* record, KxVector3& out, u32 slot, u32 frameSet) const {
    if (mpKindData == nullptr) return 0;
    const u8* chain = mpKindData + kPlaceKindHeader;
    u32 flagWord;
    f32 length;
    std::memcpy(&flagWord, chain + kPlaceChainFlags, 4);
    std::memcpy(&length, chain + kPlaceChainLength, 4);
    // The point count comes from the chain record; the buffers hold as many
    // points as the motion block asked for when they were made.
    const u32 n = std::min<u32>(flagWord >> 16 & 0xFFu, mMotionParam.u8At(kPlaceMotionChainPoints));
    if (n == 0) return 0;
    const auto* points = reinterpret_cast<const KxVector4*>(chain + kPlaceChainBuffers) + n * (1 + (frameSet & 1u));
    const KxVector3 joint = mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{};
    const f32 s = record->mDistance[slot];
    KxVector3 pos = joint + placeVector(points[n - 1]);
    u32 flags = 0;
    if (s >= length) {
        flags = kPlacePathEnd;
    } else if (n > 1) {
        f32 before = 0.0f;
        for (u32 i = 0; i + 1 < n; ++i) {
            const f32 after = before + placeLength(points[i + 1], points[i]);
            if (after > before && after > s) {
                const f32 t = (s - before) / (after - before);
                pos = joint + placeVector(points[i]) + (placeVector(points[i + 1]) - placeVector(points[i])) * t;
                break;
            }
            before = after;
        }
    } else {
        pos = joint + placeVector(points[0]);
    }
    const KxMatrix44 world = mpJoint != nullptr ? mpJoint->mWorld : KxMatrix44::identity();
    const KxVector3 origin = particleRowsRotate(placeProduct(record->mVelocity, jointScaleVector()), world);
    if ((record->mMotionFlags & kPlaceRotateOffset) != 0) {
        KxVector4 direction;
        std::memcpy(&direction, chain + kPlaceChainDirection, sizeof(direction));
        KxMatrix44 r;
        effectEulerToMatrix(r, record->mFourth, mFlags3 & 0xFu);
        KxVector3 axis;
        effectAxisVector(axis, mFlags3 >> 4 & 0xFu);
        const KxMatrix44 q = effectQuaternionRows(effectShortestArc(axis, placeVector(direction)));
        const KxMatrix44 inverse = kxInverseOrIdentity(world);
        pos = particleRowsRotate(particleRowsRotate(particleRowsRotate(pos, inverse), r), q);
    }
    out = pos + origin;
    out.w = 0.0f;
    return flags;
}

bool cParticleGenerator::spawnCollisionTest(KxVector3& position, KxVector3& offset, KxVector3& direction,
                                            bool hasDirection) {
    const bool alongNormal = (mParam.u32At(kPlaceCommonPlacementWord) & kPlaceAlongNormal) != 0;
    const f32 length = mParam.f32At(kPlaceCommonTestLength);
    const KxMatrix44& joint = jointWorld();
    const KxVector3 half = hasDirection && alongNormal
                               ? kxTransformDirection(direction.normalized() * length, joint)
                               : KxVector3{joint.m[1][0], joint.m[1][1], joint.m[1][2], 0.0f} * length;
    if (half.dot(half) < kPlaceSegmentEpsilon) return false;
    const sEffect* effects = sEffect::getInstance();
    if (uEffect::sWorldServices.hitSegment == nullptr || effects == nullptr) return false;
    const sEffect::CollisionParam filter = effects->getCollisionParam();
    cEffectHitRecord hit;
    if (uEffect::sWorldServices.hitSegment(position - half, position + half, hit, filter) == 0) return false;
    const KxVector3 normal = hit.mpObject != nullptr ? hit.mNormal2 : hit.mNormal;
    const f32 lift = mParam.f32At(kPlaceCommonTestLift);
    position = alongNormal ? hit.mHitPos + normal * lift : hit.mHitPos - half.normalized() * lift;
    position.w = 0.0f;
    const KxMatrix44 inverse = kxInverseOrIdentity(joint);
    const KxVector3 local = kxTransformPoint(position, inverse);
    const KxVector3 scale = jointScaleVector();
    offset = {scale.x != 0.0f ? local.x / scale.x : 0.0f, scale.y != 0.0f ? local.y / scale.y : 0.0f,
              scale.z != 0.0f ? local.z / scale.z : 0.0f, 0.0f};
    if (alongNormal) {
        const KxVector3 turned = kxTransformDirection(normal, inverse);
        direction = {turned.x * scale.x, turned.y * scale.y, turned.z * scale.z, 0.0f};
    } else if (hasDirection) {
        getFacingDirection(direction, offset);
    }
    return true;
}
