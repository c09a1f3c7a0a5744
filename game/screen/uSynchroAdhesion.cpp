#include "game/screen/uSynchroAdhesion.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "geometry/shape/KxGeomOBB.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uSynchroAdhesion, uAdhesion, KxDTI::HIDDEN);

uSynchroAdhesion::~uSynchroAdhesion() {
    if (!mLimited) return;
    if (sEffect* effects = sEffect::getInstance()) effects->removeAdhesion();
}

uSynchroAdhesion* uSynchroAdhesion::create(uEffect* owner, bool limited) {
    uSynchroAdhesion* unit = kxNew<uSynchroAdhesion>();
    if (unit == nullptr) return nullptr;
    unit->mLink.mpOwner = owner;
    sEffect* effects = sEffect::getInstance();
    unit->mLimited = limited && effects != nullptr;
    if (unit->mLimited) effects->addAdhesion();
    return unit;
}

void uSynchroAdhesion::update() { synchroStep(*this, mLink); }

void uSynchroAdhesion::draw(cDraw& draw) {
    if (getPolygonNum() == 0 || getTriangleList() == nullptr) return;
    const f32 factor = getViewFactor(draw.getViewportNumber()) * 256.0f;
    // A factor below 0 (or not a number) draws fully faded, not wrapped.
    drawTriangles(draw, factor > 0.0f ? u32(factor) : 0u);
}

void uSynchroAdhesion::copyOwnerViewFactors(const f32 (&factors)[8]) {
    std::memcpy(mViewFactors, factors, sizeof(factors));
}

void uSynchroAdhesion::copyOwnerUnitWords(const uEffect& owner) {
    mLink.mViewMask = u16(owner.getDrawView() & 0x3FFu);
    mLink.mDrawMode = u16(owner.getDrawMode() & ~0x10u);
}

namespace {

cUnit* adhesionCreate(uEffect* owner, bool limited) { return uSynchroAdhesion::create(owner, limited); }

bool adhesionAllocBuffers(cUnit* unit, u32 decals, u32 triangles) {
    uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit);
    return u != nullptr && u->allocBuffers(decals, triangles);
}

void adhesionReset(cUnit* unit) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->reset();
}

u32 adhesionAllocPolygon(cUnit* unit) {
    uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit);
    return u != nullptr ? u->allocPolygon() : uAdhesion::NO_POLYGON;
}

u32 adhesionPolygonNum(const cUnit* unit) {
    const uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit);
    return u != nullptr ? u->getPolygonNum() : 0;
}

u32 adhesionTriangleNum(const cUnit* unit) {
    const uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit);
    return u != nullptr ? u->getTriangleNum() : 0;
}

void adhesionSetProjection(cUnit* unit, u32 d, const KxMatrix44& projection, const KxVector3& direction) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setProjection(d, projection, direction);
}

void adhesionSetTextures(cUnit* unit, u32 d, rTexture* a, rTexture* b, rTexture* c) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setTextures(d, a, b, c);
}

void adhesionSetTangentFlags(cUnit* unit, u32 d, u32 flipV, u32 flipH) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setTangentFlags(d, flipV, flipH);
}

void adhesionSetParams(cUnit* unit, u32 d, f32 value, u32 mode, f32 count, f32 p, f32 q, f32 r) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setParams(d, value, mode, count, p, q, r);
}

void adhesionSetColor(cUnit* unit, u32 d, u32 color) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setColor(d, color);
}

void adhesionSetUVRect(cUnit* unit, u32 d, const KxVector2& leftTop, const KxVector2& rightBottom) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setUVRect(d, leftTop, rightBottom);
}

void adhesionSetStateKey(cUnit* unit, u32 d, u64 flags) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setStateKey(d, flags);
}

void adhesionSetVertexWord(cUnit* unit, u32 d, u16 v) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setVertexWord(d, v);
}

void adhesionSetVertexByte(cUnit* unit, u32 d, u8 v) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setVertexByte(d, v);
}

void adhesionSetVertexValue(cUnit* unit, u32 d, u32 v) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setVertexValue(d, v);
}

bool adhesionAddTriangle(cUnit* unit, u32 d, const KxMatrix44& projection, const cAdhesionTriangle& t,
                         const KxVector3& normal) {
    uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit);
    return u != nullptr && u->addTriangle(d, projection, t.mVertex[0], t.mVertex[1], t.mVertex[2], normal, 0.0f);
}

void adhesionSetLightGroup(cUnit* unit, u32 group) {
    if (uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit)) u->setLightGroup(group);
}

void adhesionSetUnitState(cUnit* unit, const cAdhesionUnitState& state) {
    uSynchroAdhesion* u = kxCast<uSynchroAdhesion>(unit);
    if (u == nullptr) return;
    u->mLink.takeCullAndBounds(state);
    u->mFogFlag = state.mFogFlag;
    std::memcpy(u->mFogValues, state.mFogValues, sizeof(u->mFogValues));
    u->copyOwnerViewFactors(state.mViewFactors);
    if (u->mLink.mpOwner != nullptr) u->copyOwnerUnitWords(*u->mLink.mpOwner);
}

KxVector3 adhesionFoldPoint(const KxVector3& n, f32 d, const KxVector3& reference, const KxVector3& point) {
    return uAdhesion::foldPoint(n, d, reference, point);
}

u32 adhesionCollectTriangles(const cAdhesionBox& box, cAdhesionTriangle* out, u32 capacity, u32 filterA,
                             u32 filterB) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || out == nullptr) return 0;
    KxGeomOBB shape;
    for (u32 r = 0; r < 3; ++r) {
        const KxVector3& a = box.mAxis[r];
        shape.mOBB.coord.m[r][0] = a.x, shape.mOBB.coord.m[r][1] = a.y, shape.mOBB.coord.m[r][2] = a.z;
        shape.mOBB.coord.m[r][3] = 0.0f;
    }
    shape.mOBB.coord.m[3][0] = box.mCentre.x, shape.mOBB.coord.m[3][1] = box.mCentre.y;
    shape.mOBB.coord.m[3][2] = box.mCentre.z, shape.mOBB.coord.m[3][3] = 1.0f;
    shape.mOBB.extent = {box.mHalf[0], box.mHalf[1], box.mHalf[2], 0.0f};
    const sCollision::Param param(filterA, filterB, 0, 0, 10, nullptr, true, 1, 0, true);
    static_assert(sizeof(cAdhesionTriangle) == 3 * sizeof(KxVector3));
    return collision->collectTriangles(shape, reinterpret_cast<KxVector3(*)[3]>(out), capacity, param);
}

u32 adhesionFindSegmentHit(const KxVector3& start, const KxVector3& end, cAdhesionHit& hit) {
    sCollision* collision = sCollision::getInstance();
    const sEffect* effects = sEffect::getInstance();
    if (collision == nullptr || effects == nullptr) return 0;
    const sEffect::CollisionParam& filter = effects->getCollisionParam();
    const u32* a = filter.mArgs;
    const sCollision::Param param(filter.mFilter1, filter.mFilter2, a[0], a[1], a[2], nullptr, a[4] != 0, a[5], a[6],
                                  a[7] != 0);
    sCollision::TriangleInfo found;
    if (collision->querySegment({start, end}, true, &found, param) == 0) return 0;
    hit.mPosition = found.mHitPos;
    hit.mNormal = found.mNormal;
    KxVector3 v[3];
    // A height field's triangle is not looked up here; a skin mesh's only while its owner lives.
    if (!found.isHeightFieldHit()) {
        hit.mHasTriangle = found.mpPartsData != nullptr ? found.getSbcTriangle(v)
                                                          : found.isSkinMeshHit() && found.getSkinMeshTriangle(v);
    }
    if (hit.mHasTriangle) std::copy(v, v + 3, hit.mTriangle.mVertex);
    return 1;
}

}  // namespace

cEffectAdhesionServices appEffectAdhesionServices() {
    cEffectAdhesionServices s;
    s.createUnit = &adhesionCreate;
    s.allocBuffers = &adhesionAllocBuffers;
    s.reset = &adhesionReset;
    s.allocPolygon = &adhesionAllocPolygon;
    s.getPolygonNum = &adhesionPolygonNum;
    s.getTriangleNum = &adhesionTriangleNum;
    s.setProjection = &adhesionSetProjection;
    s.setTextures = &adhesionSetTextures;
    s.setTangentFlags = &adhesionSetTangentFlags;
    s.setParams = &adhesionSetParams;
    s.setColor = &adhesionSetColor;
    s.setUVRect = &adhesionSetUVRect;
    s.setStateKey = &adhesionSetStateKey;
    s.setVertexWord = &adhesionSetVertexWord;
    s.setVertexByte = &adhesionSetVertexByte;
    s.setVertexValue = &adhesionSetVertexValue;
    s.addTriangle = &adhesionAddTriangle;
    s.setLightGroup = &adhesionSetLightGroup;
    s.setUnitState = &adhesionSetUnitState;
    s.foldPoint = &adhesionFoldPoint;
    s.collectTriangles = &adhesionCollectTriangles;
    s.findSegmentHit = &adhesionFindSegmentHit;
    return s;
}
