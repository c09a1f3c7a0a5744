#include "fx/particle/generators/cParticleGeneratorAdhesion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/main/sMain.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorAdhesion, cParticleGeneratorPolygon, 0);

namespace {

constexpr u32 kAdhesionKindValue = 12;
constexpr u32 kAdhesionFogBlock = 60;
constexpr u32 kAdhesionChanged = 1u << 12;
constexpr u8 kProjectNext = 1;
constexpr f32 kTiny = 1.1920929e-7f;  // 2^-23
constexpr f32 kPerTriangleShrink = 0.70710677f;

KxVector3 adhesionUnit(const KxVector3& v) {
    const f32 l = v.length();
    KxVector3 out = l >= kTiny ? v * (1.0f / l) : v;
    out.w = 0.0f;
    return out;
}

KxVector3 adhesionRow(const KxMatrix44& m, u32 r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

KxVector3 adhesionThroughRows(const KxVector3& v, const KxMatrix44& m) { return adhesionRow(m, 0) * v.x + adhesionRow(m, 1) * v.y + adhesionRow(m, 2) * v.z; }

KxVector3 adhesionBlend(const KxVector3& p, const KxVector3& c, f32 f) {
    KxVector3 out = p + (c - p) * f;
    out.w = 0.0f;
    return out;
}

KxVector3 adhesionTriangleNormal(const cAdhesionTriangle& t) {
    return adhesionUnit((t.mVertex[1] - t.mVertex[0]).cross(t.mVertex[2] - t.mVertex[0]));
}

bool adhesionSameTriangle(const cAdhesionTriangle& a, const cAdhesionTriangle& b) {
    for (u32 k = 0; k < 3; ++k) {
        if (a.mVertex[k].x != b.mVertex[k].x || a.mVertex[k].y != b.mVertex[k].y || a.mVertex[k].z != b.mVertex[k].z) {
            return false;
        }
    }
    return true;
}

// The decal's up: U turned by the rotation that carries -W onto N.
KxVector3 adhesionTurnedUp(const KxVector3& w, const KxVector3& n, const KxVector3& up) {
    const KxMatrix44 turn = effectQuaternionRows(effectShortestArc(-w, n));
    return adhesionUnit(adhesionThroughRows(up, turn));
}

// Every decal operation a projection calls is set.
bool projectionServicesSet(const cEffectAdhesionServices& s) {
    return s.collectTriangles != nullptr && s.allocBuffers != nullptr && s.reset != nullptr &&
           s.allocPolygon != nullptr && s.addTriangle != nullptr && s.setProjection != nullptr &&
           s.setTextures != nullptr && s.setTangentFlags != nullptr && s.setParams != nullptr &&
           s.setColor != nullptr && s.setUVRect != nullptr && s.setStateKey != nullptr &&
           s.setVertexWord != nullptr && s.setVertexByte != nullptr && s.setVertexValue != nullptr;
}

}  // namespace

void cParticleGeneratorAdhesion::start() {
    cParticleGenerator::start();
    startPolygon();
    mDrawType = ADHESION_DRAW_NONE;
    if (sEffect* effects = sEffect::getInstance()) mDivideMax = effects->mAdhesionDivideMax;
}

bool cParticleGeneratorAdhesion::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cPolygonRecord*>(node);
    if (!initPolygon(p, spawn, false)) return false;
    initAdhesionState(p);
    return true;
}

bool cParticleGeneratorAdhesion::updateParticles() {
    return billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cPolygonRecord*>(n);
        if (!stepPolygon(p, false)) return false;
        if ((p.mFlags & kAdhesionChanged) != 0) p.mAdhesionState |= kProjectNext;
        return true;
    });
}

cParticleGeneratorAdhesion::cDecalValues cParticleGeneratorAdhesion::decalValues(const cPolygonRecord& p) const {
    cDecalValues v;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 b = mSubFrame;
    const s32 k = s32(mSubFrame256);
    cParticlePatternFrameRecord frame;
    bool framed = false;
    if (particlePatternEntryForDraw(polygonPatternImage(*this), p.mPattern, p.mPatternFrame[q], p.mPatternFrame[c],
                                    b, frame, framed) &&
        framed) {
        v.mRect[0] = frame.mLeftU, v.mRect[1] = frame.mTopV, v.mRect[2] = frame.mRightU, v.mRect[3] = frame.mBottomV;
    } else if (const f32* area = p.scrollArea()) {
        f32 st[2];
        particlePolygonUvScroll(st, area, c, b);
        v.mRect[0] = st[0], v.mRect[1] = st[1], v.mRect[2] = st[0] + 1.0f, v.mRect[3] = st[1] + 1.0f;
    }
    if ((p.mPattern.mFlags & 1u << 8) != 0) std::swap(v.mRect[0], v.mRect[2]);
    if ((p.mPattern.mFlags & 1u << 9) != 0) std::swap(v.mRect[1], v.mRect[3]);
    v.mColor = particleInterpolateColor(p.mColor[q], p.mColor[c], k);
    v.mPattern = billboardPatternNumber(p);
    v.mWidth = p.mWidth[q] + (p.mWidth[c] - p.mWidth[q]) * b;
    v.mHeight = p.mHeight[q] + (p.mHeight[c] - p.mHeight[q]) * b;
    v.mFactor = u16(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), k));
    return v;
}

cUnit* cParticleGeneratorAdhesion::unitOf(cPolygonRecord& p) {
    if (particleCheckSynchroUnit(&p)) return p.mpSynchroUnit;
    const cEffectAdhesionServices& services = uEffect::sAdhesionServices;
    const bool limited = (mFlags4 & ADHESION_LIMITED) != 0;
    sEffect* effects = sEffect::getInstance();
    // The limit is read under the effect system's lock.
    if (limited && (effects == nullptr || !effects->canAddAdhesion())) return nullptr;
    if (services.createUnit == nullptr) return nullptr;
    cUnit* unit = services.createUnit(mpEffect, limited);
    if (unit == nullptr) return nullptr;
    if (!particleFileSynchroUnit(*this, unit)) return nullptr;
    if (services.setLightGroup != nullptr) services.setLightGroup(unit, mLightValue);
    p.mpSynchroUnit = unit;
    return unit;
}

void cParticleGeneratorAdhesion::writeUnitState(cUnit* unit) const {
    const cEffectAdhesionServices& services = uEffect::sAdhesionServices;
    if (services.setUnitState == nullptr) return;
    cAdhesionUnitState s;
    const cEffectBlock fog = mDrawParam.sub(kAdhesionFogBlock);
    if (fog.holds(4, sizeof(s.mFogValues) - 4)) {
        s.mFogFlag = 1;
        std::memcpy(s.mFogValues, fog.data() + 4, sizeof(s.mFogValues) - 4);
    }
    particleSynchroUnitState(*this, s);
    services.setUnitState(unit, s);
}

void cParticleGeneratorAdhesion::postUpdate() {
    const cEffectAdhesionServices& services = uEffect::sAdhesionServices;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr;) {
        auto& p = *static_cast<cPolygonRecord*>(node);
        cUnit* unit = unitOf(p);
        if (unit == nullptr) {
            node = freeParticle(node);
            continue;
        }
        const cDecalValues values = decalValues(p);
        if (p.mAdhesionState != 0) {
            p.mAdhesionState &= u8(~kProjectNext);
            project(p, unit, values);
        } else if (services.getPolygonNum != nullptr) {
            for (u32 i = 0, n = services.getPolygonNum(unit); i < n; ++i) {
                if (services.setColor != nullptr) services.setColor(unit, i, values.mColor);
                if (services.setUVRect != nullptr) {
                    services.setUVRect(unit, i, {values.mRect[0], values.mRect[1]}, {values.mRect[2], values.mRect[3]});
                }
                if (services.setVertexWord != nullptr) services.setVertexWord(unit, i, values.mFactor);
            }
        }
        writeUnitState(unit);
        node = node->mpNext;
    }
}

void cParticleGeneratorAdhesion::setupDecal(cUnit* unit, u32 decal, const KxMatrix44& projection,
                                            const KxVector3& direction, const cPolygonRecord& p,
                                            const cDecalValues& values) const {
    const cEffectAdhesionServices& s = uEffect::sAdhesionServices;
    const cEffectBlock& k = mDrawParam;
    s.setProjection(unit, decal, projection, direction);
    rTexture* textures[3];
    for (u32 t = 0; t < 3; ++t) {
        textures[t] = reinterpret_cast<rTexture*>(particleEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0 + t));
    }
    // The owner's texture-omit mode keeps the first texture only.
    if (mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_TEXTURE_OMIT) != 0) textures[1] = textures[2] = nullptr;
    s.setTextures(unit, decal, textures[0], textures[1], textures[2]);
    if (textures[1] != nullptr) s.setTangentFlags(unit, decal, p.mFlipV, p.mFlipH);
    // The parameter set's last three values are the entry's third-texture
    // parameters, which the entry state keeps beside its textures.
    if (textures[2] != nullptr) {
        const f32* third = particleEntryThirdTextureParams(mpEntry);
        s.setParams(unit, decal, k.f32At(ADHESION_KIND_PARAM_VALUE), k.u8At(ADHESION_KIND_PARAM_MODE),
                    f32(k.u8At(ADHESION_KIND_PARAM_COUNT)), third[0], third[1], third[2]);
    }
    s.setColor(unit, decal, values.mColor);
    s.setUVRect(unit, decal, {values.mRect[0], values.mRect[1]}, {values.mRect[2], values.mRect[3]});
    s.setStateKey(unit, decal, u64(billboardDrawFlags(p)) | u64(billboardGeneratorFlags(p)) << 32);
    s.setVertexWord(unit, decal, values.mFactor);
    s.setVertexByte(unit, decal, u8(values.mPattern));
    s.setVertexValue(unit, decal, u32(k.s32At(kAdhesionKindValue)));
}

void cParticleGeneratorAdhesion::project(cPolygonRecord& p, cUnit* unit, const cDecalValues& values) {
    const cEffectAdhesionServices& s = uEffect::sAdhesionServices;
    const sEffect* effects = sEffect::getInstance();
    if (effects == nullptr || !projectionServicesSet(s)) return;
    const cEffectBlock& k = mDrawParam;
    const f32 nearAt = k.f32At(ADHESION_KIND_NEAR), depth = k.f32At(ADHESION_KIND_DEPTH);
    const f32 far = nearAt + depth;
    const bool oneDecal = k.u8At(ADHESION_KIND_MODE) == 0;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 b = mSubFrame;
    KxMatrix44 m;
    buildParticleMatrix(m, p.mFlags & 0xFFFFu, adhesionBlend(p.mRotation[q], p.mRotation[c], b),
                        adhesionBlend(p.direction(q), p.direction(c), b), 1.0f);
    const u32 plane = planeAxis();
    KxVector3 axis{};
    if (plane <= 6) effectAxisVector(axis, plane);
    const KxVector3 w = adhesionUnit(-adhesionThroughRows(axis, m));
    const KxVector3 upLocal = plane <= 3 ? KxVector3{0, 0, 1, 0} : plane <= 6 ? KxVector3{0, 1, 0, 0} : KxVector3{};
    const KxVector3 up = adhesionUnit(adhesionThroughRows(upLocal, m));
    const KxVector3 centre = adhesionBlend(p.mPos[q], p.mPos[c], b);
    const f32 g = p.mGrowth[q] + (p.mGrowth[c] - p.mGrowth[q]) * b;

    // The projection volume and the thread's slice of the temporary buffer.
    const f32 shrink = oneDecal ? 1.0f : kPerTriangleShrink;
    cAdhesionBox box;
    box.mCentre = centre + w * (nearAt + depth * 0.5f);
    for (u32 r = 0; r < 3; ++r) box.mAxis[r] = adhesionRow(m, r);
    box.mHalf[0] = g * values.mWidth * shrink;
    box.mHalf[1] = depth * 0.5f;
    box.mHalf[2] = g * values.mHeight * shrink;
    const sMain* main = sMain::getInstance();
    const s32 job = main != nullptr ? main->getJobThreadNo() : 0;
    u8* slice = effects->getTempSlice(job > 0 ? u32(job) : 0);
    const u32 capacity = slice != nullptr ? effects->mTempBuffSize / ADHESION_TRIANGLE_BYTES : 0;
    if (capacity == 0) return;
    auto* triangles = reinterpret_cast<cAdhesionTriangle*>(slice);
    const sEffect::CollisionParam& filter = effects->getCollisionParam();
    u32 count = std::min(s.collectTriangles(box, triangles, capacity, filter.mFilter1, filter.mFilter2), capacity);
    count = std::min(count, mDivideMax);
    // Nothing under the particle: the unit keeps its decals and the count.
    if (count == 0) return;

    const u32 decals = oneDecal ? 1 : count;
    const u32 records = 4 * count;
    const bool roomy = s.getPolygonNum != nullptr && s.getTriangleNum != nullptr &&
                       s.getPolygonNum(unit) >= decals && s.getTriangleNum(unit) >= records;
    if (!roomy && !s.allocBuffers(unit, decals, records)) count = 0;
    p.mAdhesionCount = u16(count);
    s.reset(unit);
    if (count == 0) return;
    KxMatrix44 ortho;
    ortho.setOrthoRH(2.0f * g * values.mWidth, 2.0f * g * values.mHeight, 1.0f, far);

    if (oneDecal) {
        KxMatrix44 view;
        const KxVector3 target = centre + w * far;
        view.setLookAtRH(centre, target, up);
        const KxMatrix44 projection = view * ortho;
        const u32 decal = s.allocPolygon(unit);
        setupDecal(unit, decal, projection, adhesionUnit(target - centre), p, values);
        for (u32 i = 0; i < count; ++i) s.addTriangle(unit, decal, projection, triangles[i], adhesionTriangleNormal(triangles[i]));
        return;
    }
    // One decal a triangle, the hit triangle first.
    const KxVector3 start = centre + w * nearAt, end = centre + w * far;
    cAdhesionHit hit;
    if ((end - start).dot(end - start) < kTiny || s.findSegmentHit == nullptr || s.findSegmentHit(start, end, hit) == 0) {
        return;
    }
    auto* order = reinterpret_cast<u32*>(triangles + capacity);
    u32 first = count;
    if (hit.mHasTriangle && !hit.mHasObject) {
        for (u32 i = 0; i < count && first == count; ++i) {
            if (adhesionSameTriangle(triangles[i], hit.mTriangle)) first = i;
        }
    }
    u32 n = 0;
    if (first != count) order[n++] = first;
    for (u32 i = 0; i < count; ++i) {
        if (i != first) order[n++] = i;
    }
    for (u32 kth = 0; kth < count; ++kth) {
        const cAdhesionTriangle& t = triangles[order[kth]];
        KxVector3 normal = hit.mNormal, point = hit.mPosition;
        if (kth > 0) {
            normal = adhesionTriangleNormal(t);
            if (s.foldPoint != nullptr) point = s.foldPoint(normal, -normal.dot(t.mVertex[0]), hit.mNormal, hit.mPosition);
        }
        const KxVector3 eye = point + normal * (0.9f * far);
        KxMatrix44 view;
        view.setLookAtRH(eye, point, adhesionTurnedUp(w, normal, up));
        const KxMatrix44 projection = view * ortho;
        const u32 decal = s.allocPolygon(unit);
        setupDecal(unit, decal, projection, adhesionUnit(point - eye), p, values);
        s.addTriangle(unit, decal, projection, t, normal);
    }
}
