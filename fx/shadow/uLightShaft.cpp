#include "fx/shadow/uLightShaft.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uLight.h"
#include "fx/shadow/ShadowMath.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uLightShaft, cUnit, 0);

namespace {

// Frustum corners in normalised device coordinates (x, y, depth).
constexpr f32 kLightShaftCorners[8][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                          {1, -1, 1},  {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
constexpr u8 kLightShaftEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 5}, {1, 4}, {2, 7}, {3, 6}};
// Near, far, then the four sides.
constexpr u8 kLightShaftFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {5, 0, 3, 6},
                                       {1, 4, 7, 2}, {1, 0, 5, 4}, {3, 2, 7, 6}};
constexpr f32 kLightShaftDegree = 0.017453292f;
constexpr f32 kLightShaftStraightDown = 0.0001f;
// The branch of shadow maps, occlusion queries and light shafts.
constexpr u32 kLightShaftPassBit = 1;
constexpr u32 kLightShaftTargetFlags = 0x20;
constexpr u32 kLightShaftTriangleList = 3;

KxVector3 lightShaftFaceNormal(const KxVector3* corners, u32 face) {
    const KxVector3& c0 = corners[kLightShaftFaces[face][0]];
    return (corners[kLightShaftFaces[face][1]] - c0).cross(corners[kLightShaftFaces[face][2]] - c0);
}

bool lightShaftEdgeOnFace(u32 edge, u32 face) {
    const u8* f = kLightShaftFaces[face];
    for (u32 i = 0; i < 4; ++i) {
        const u8 a = f[i], b = f[(i + 1) % 4];
        const u8 p = kLightShaftEdges[edge][0], q = kLightShaftEdges[edge][1];
        if ((a == p && b == q) || (a == q && b == p)) return true;
    }
    return false;
}

// p x M with w, divided by w (p itself when w is 0).
KxVector3 lightShaftProject(const KxVector4& p, const KxMatrix44& m) {
    f32 out[4] = {};
    for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
    const f32 w = out[3] != 0.0f ? out[3] : 1.0f;
    return {out[0] / w, out[1] / w, out[2] / w, 0.0f};
}

nDraw::Texture* lightShaftTextureOf(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(resource)->getTexture();
}

template <class State>
State* lightShaftState(const cDraw& draw, u32 slot) {
    return static_cast<State*>(const_cast<void*>(draw.getDefault(slot)));
}

bool lightShaftFinite(const uLightShaft::Projector& p) {
    for (const auto& row : p.mViewProjection.m) {
        for (f32 value : row) {
            if (!std::isfinite(value)) return false;
        }
    }
    for (const KxVector3& corner : p.mCorners) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z)) return false;
    }
    return true;
}

}  // namespace

uLightShaft::uLightShaft() { setDrawMode(1); }

uLightShaft::~uLightShaft() { setCookieTexture(nullptr); }

void uLightShaft::buildPropertyList(KxPropertyList& list) {
    using T = uLightShaft;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mNumPlane", KX_PROP_TYPE_U32, &mNumPlane));
    list.add(KxProperty::field(this, "mLSNear", KX_PROP_TYPE_F32, &mLSNear));
    list.add(KxProperty::field(this, "mLSFar", KX_PROP_TYPE_F32, &mLSFar));
    list.add(KxProperty::field(this, "mLSFov", KX_PROP_TYPE_F32, &mLSFov));
    list.add(KxProperty::field(this, "mLSAspect", KX_PROP_TYPE_F32, &mLSAspect));
    KxProperty cookie;
    list.add(KxProperty::initCustom<&T::getCookieTexture, &T::setCookieTexture>(cookie, this, "mpCookieTexture",
                                                                                 "resource", 0));
    list.add(KxProperty::field(this, "mPosition", KX_PROP_TYPE_VECTOR3, &mPosition));
    list.add(KxProperty::field(this, "mLookAt", KX_PROP_TYPE_VECTOR3, &mLookAt));
    list.add(KxProperty::field(this, "mpPositionParent", KX_PROP_TYPE_CLASSREF, mpPositionParent.targetSlot(),
                               KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mPositionParentNo", KX_PROP_TYPE_S32, &mPositionParentNo));
    list.add(KxProperty::field(this, "mpLookAtParent", KX_PROP_TYPE_CLASSREF, mpLookAtParent.targetSlot(),
                               KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mLookAtParentNo", KX_PROP_TYPE_S32, &mLookAtParentNo));
    list.add(KxProperty::field(this, "mDecayStart", KX_PROP_TYPE_F32, &mDecayStart));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mRegion", KX_PROP_TYPE_VECTOR4, &mRegion));
}

void uLightShaft::setCookieTexture(cResource* texture) { uLight::holdResource(mpCookieTexture, texture); }

uLightShaft::Projector uLightShaft::placeProjector() {
    Projector p;
    const KxMatrix44* positionParent = uLight::carrierMatrix(mpPositionParent, mPositionParentNo);
    const KxMatrix44* lookAtParent = uLight::carrierMatrix(mpLookAtParent, mLookAtParentNo);
    p.mPos = positionParent != nullptr ? kxTransformPoint(mPosition, *positionParent) : mPosition;
    p.mTarget = lookAtParent != nullptr ? kxTransformPoint(mLookAt, *lookAtParent) : mLookAt;
    const KxVector3 d = p.mTarget - p.mPos;
    const bool down = std::fabs(d.x) < kLightShaftStraightDown && std::fabs(d.z) < kLightShaftStraightDown;
    p.mUp = down ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f} : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    KxMatrix44 view, projection;
    view.setLookAtRH(p.mPos, p.mTarget, p.mUp);
    p.mFar = mLSNear >= mLSFar ? mLSNear + 1.0f : mLSFar;
    projection.setPerspectiveFovRH(mLSNear, p.mFar, mLSFov * kLightShaftDegree, mLSAspect);
    p.mViewProjection = view * projection;
    p.mInverse = kxInverseOrIdentity(p.mViewProjection);
    for (u32 i = 0; i < CORNER_NUM; ++i) {
        const f32* c = kLightShaftCorners[i];
        p.mCorners[i] = lightShaftProject({c[0], c[1], c[2], 1.0f}, p.mInverse);
    }
    p.mValid = lightShaftFinite(p);
    return p;
}

void uLightShaft::buildVolume(const KxVector3 (&corners)[CORNER_NUM], const KxVector3& cameraPos,
                              const KxVector3& cameraDir, f32 nearClip, Volume& volume) {
    volume = Volume{};
    const KxVector4 plane{cameraDir.x, cameraDir.y, cameraDir.z, cameraDir.dot(cameraPos) + nearClip + 1.0f};
    u32 behindCount = 0;
    for (u32 i = 0; i < CORNER_NUM; ++i) {
        volume.mVertices[i] = corners[i];
        volume.mBehind[i] = cameraDir.dot(corners[i]) <= plane.w;
        behindCount += volume.mBehind[i] ? 1 : 0;
    }
    if (behindCount == CORNER_NUM) return;
    volume.mVisible = true;
    const u32 crossings = clipFrustumEdges(corners, volume.mBehind, volume, plane);
    if (crossings < 3 || crossings > CLIP_MAX) {
        volume.mClipCount = 0;
        for (bool& behind : volume.mBehind) behind = false;
    }
    u16* cursor = volume.mIndices;
    for (u32 face = 0; face < FACE_NUM; ++face) emitFace(cursor, face, volume.mVertices, volume);
    if (volume.mClipCount >= 3) {
        u16 front[CLIP_MAX];
        for (u32 i = 0; i < volume.mClipCount; ++i) front[i] = u16(CORNER_NUM + i);
        emitConvexFan(cursor, volume.mVertices, front, volume.mClipCount, cameraDir * -1.0f);
    }
    volume.mIndexCount = u32(cursor - volume.mIndices);
}

u32 uLightShaft::clipFrustumEdges(const KxVector3 (&corners)[CORNER_NUM], const bool (&behind)[CORNER_NUM],
                                  Volume& clip, const KxVector4& plane) {
    const KxVector3 normal{plane.x, plane.y, plane.z, 0.0f};
    u32 crossings = 0;
    clip.mClipCount = 0;
    for (u32 e = 0; e < EDGE_NUM; ++e) {
        const u8 a = kLightShaftEdges[e][0], b = kLightShaftEdges[e][1];
        if (behind[a] == behind[b]) continue;
        ++crossings;
        if (clip.mClipCount == CLIP_MAX) continue;
        const f32 da = normal.dot(corners[a]) - plane.w, db = normal.dot(corners[b]) - plane.w;
        const f32 t = da != db ? da / (da - db) : 0.0f;
        clip.mVertices[CORNER_NUM + clip.mClipCount] = corners[a] + (corners[b] - corners[a]) * t;
        clip.mClipEdge[clip.mClipCount++] = s32(e);
    }
    return crossings;
}

void uLightShaft::emitFace(u16*& cursor, u32 face, const KxVector3* vertices, const Volume& volume) {
    u16 list[8];
    u32 count = 0;
    for (u8 corner : kLightShaftFaces[face]) {
        if (!volume.mBehind[corner]) list[count++] = corner;
    }
    const bool cut = count < 4;
    for (u32 i = 0; cut && i < volume.mClipCount && count <= 4; ++i) {
        if (lightShaftEdgeOnFace(u32(volume.mClipEdge[i]), face)) list[count++] = u16(CORNER_NUM + i);
    }
    if (count == 0) return;
    emitConvexFan(cursor, vertices, list, count, nShadowMath::normalisedOrSame(lightShaftFaceNormal(vertices, face)));
}

void uLightShaft::emitConvexFan(u16*& cursor, const KxVector3* vertices, u16* list, u32 count,
                                const KxVector3& normal) {
    if (count < 3) return;
    for (u32 j = 1; j + 1 < count; ++j) {
        const KxVector3& previous = vertices[list[j - 1]];
        for (u32 i = j; i < count; ++i) {
            const KxVector3 edge = vertices[list[i]] - previous;
            bool outermost = true;
            for (u32 w = j; w < count && outermost; ++w) {
                if (w != i && normal.dot(edge.cross(vertices[list[w]] - previous)) < 0.0f) outermost = false;
            }
            if (!outermost) continue;
            std::swap(list[j], list[i]);
            break;
        }
    }
    for (u32 j = 1; j + 1 < count; ++j) {
        *cursor++ = list[0];
        *cursor++ = list[j];
        *cursor++ = list[j + 1];
    }
}

u32 uLightShaft::countIndices(const bool (&behind)[CORNER_NUM], u32 clipCount) {
    u32 total = 0;
    for (const auto& face : kLightShaftFaces) {
        u32 k = 0;
        for (u8 corner : face) k += behind[corner] ? 1 : 0;
        total += k == 1 ? 9 : k == 3 ? 3 : k == 4 ? 0 : 6;
    }
    return clipCount >= 3 ? total + 3 * (clipCount - 2) : total;
}

void uLightShaft::writeConstants(const Projector& projector, const KxVector3& camera,
                                 KxVector4 (&rows)[BLOCK_ROWS]) const {
    const f32 left = mRegion.x, top = mRegion.y, right = mRegion.z, bottom = mRegion.w;
    KxMatrix44 cookie = KxMatrix44::identity();
    cookie.m[0][0] = (right - left) / 2.0f;
    cookie.m[1][1] = -(bottom - top) / 2.0f;
    cookie.m[3][0] = left + (right - left) / 2.0f;
    cookie.m[3][1] = top + (bottom - top) / 2.0f;
    const KxMatrix44 toCookie = projector.mViewProjection * cookie;
    for (int r = 0; r < 4; ++r) rows[r] = {toCookie.m[r][0], toCookie.m[r][1], toCookie.m[r][2], toCookie.m[r][3]};
    rows[4] = {mPosition.x, mPosition.y, mPosition.z, 0.0f};
    const KxVector3 d = nShadowMath::normalisedOrSame(projector.mTarget - projector.mPos);
    rows[5] = {d.x, d.y, d.z, 0.0f};
    const f32 span = (projector.mCorners[7] - projector.mCorners[0]).length();
    if (mDecayStart >= mLSFar) {
        rows[6] = {0.0f, 1.0f, span, 0.0f};
    } else {
        const f32 range = mDecayStart - mLSFar;
        rows[6] = {1.0f / range, -mLSFar / range, span, 0.0f};
    }
    rows[7] = mColor;
    f32 distances[FACE_NUM] = {};
    for (u32 face = 0; face < FACE_NUM; ++face) {
        const KxVector3 n = nShadowMath::normalisedOrSame(lightShaftFaceNormal(projector.mCorners, face));
        const f32 w = -n.dot(projector.mCorners[kLightShaftFaces[face][0]]);
        rows[8 + face] = {n.x, n.y, n.z, w};
        distances[face] = n.dot(camera) + w;
    }
    rows[14] = {distances[0], distances[1], distances[2], 0.0f};
    rows[15] = {distances[3], distances[4], distances[5], 0.0f};
}

void uLightShaft::draw(cDraw& draw) {
    if ((draw.getPassMask() & kLightShaftPassBit) == 0) return;
    // The shaft lights what the scene drew: without its targets and its
    // readable depth there is nothing to draw into or to stop the rays.
    const nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || scene->mpDepthStencilRO == nullptr) return;
    const Projector projector = placeProjector();
    if (!projector.mValid) return;
    const KxVector4 position = draw.getCameraPosition(), direction = draw.getCameraDirection();
    const KxVector3 camera{position.x, position.y, position.z, 0.0f};
    const KxVector3 view = nShadowMath::normalisedOrSame(KxVector3{direction.x, direction.y, direction.z, 0.0f});
    Volume volume;
    buildVolume(projector.mCorners, camera, view, draw.getNearClip(), volume);
    if (!volume.mVisible || volume.mIndexCount == 0) return;
    if (!draw.pushState(false)) return;  // a full state stack: popping would take the caller's level
    recordVolume(draw, projector, camera, volume);
    draw.popState(false);
}

void uLightShaft::recordVolume(cDraw& draw, const Projector& projector, const KxVector3& camera,
                               const Volume& volume) const {
    draw.setSceneTarget(SCENE_TARGET, true);
    draw.setBasePriority(kLightShaftTargetFlags >> 5);
    draw.setBlendState(lightShaftState<nDraw::BlendState>(draw, BLEND_STATE));
    draw.setRasterizerState(lightShaftState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setDepthStencilState(lightShaftState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setSampleCountOption(mNumPlane);
    KxVector4 rows[BLOCK_ROWS];
    writeConstants(projector, camera, rows);
    draw.setConstants(BLOCK_SLOT, rows, BLOCK_ROWS * 4);
    draw.bindObject(COOKIE_SLOT, lightShaftTextureOf(mpCookieTexture));
    draw.bindObject(DEPTH_SLOT, draw.getScene()->mpDepthStencilRO);
    draw.setTechnique(draw.identityOf(TECHNIQUE), 0);
    draw.setStreamLayout(0, draw.identityOf(LAYOUT));
    draw.setTopology(kLightShaftTriangleList);
    draw.beginDraw();
    const u32 vertexCount = CORNER_NUM + volume.mClipCount;
    u16* indices = nullptr;
    auto* vertices = static_cast<f32*>(
        draw.allocIndexedVertices(0, vertexCount, volume.mIndexCount, VERTEX_STRIDE, &indices));
    if (vertices != nullptr && indices != nullptr) {
        for (u32 i = 0; i < vertexCount; ++i) {
            vertices[3 * i] = volume.mVertices[i].x;
            vertices[3 * i + 1] = volume.mVertices[i].y;
            vertices[3 * i + 2] = volume.mVertices[i].z;
        }
        std::copy(volume.mIndices, volume.mIndices + volume.mIndexCount, indices);
    }
    draw.endDraw();
}
