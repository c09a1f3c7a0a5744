#include "fx/environment/uMirror.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"
#include "render/texture/rRenderTargetTexture.h"

KX_DEFINE_CLASS(uMirror, cUnit, 0);

namespace {

constexpr f32 kMirrorCameraDistance = 100.0f;
constexpr u32 kMirrorClearAll = 0x3F;
constexpr u32 kMirrorStrip = 4;
constexpr u32 kMirrorLastPriority = (1u << 27) - 1;
constexpr u32 kMirrorStoredFlags = 0x4000000;
// Descriptor bits of the source component and byte offset, cleared from
// the normal's element: it is always written at the start of its field.
constexpr u32 kElementPlaceBits = 0x7FFC0000u;
// Four signed bytes, the surface layout's own normal, when the shader
// system names no element "Normal".
constexpr u32 kSignedBytesType = 9;

// p × m for a row vector p = (x, y, z, 1), divided by w (0 when w is 0).
KxVector3 transformPoint(const KxVector3& p, const KxMatrix44& m) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    if (out[3] == 0.0f) return {};
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
}

KxMatrix44 matrixOf(const f32* words) {
    KxMatrix44 m;
    std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

void copyWords(const KxMatrix44& m, f32 (&words)[16]) { std::memcpy(words, m.m, sizeof(words)); }

// The plane through a, b, c, its normal (b - a) × (c - a) turned so that
// `inside` lies on the positive side.
void planeThrough(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& inside, f32* plane) {
    KxVector3 n = (b - a).cross(c - a).normalized();
    if (n.dot(inside - a) < 0.0f) n = -n;
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    plane[3] = -n.dot(a);
}

bool isMirrored(const cDraw& draw) { return (draw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED) != 0; }

// The last element named "Normal" of the shader system's vertex formats
// that fits the surface vertex's four bytes.
nDraw::VertexElement findNormalElement() {
    nDraw::VertexElement found{};
    found.mPacked = nDraw::VertexElement::pack(kSignedBytesType, 4, 0);
    const sShader2* shaders = sShader2::getInstance();
    if (shaders == nullptr) return found;
    for (u32 slot = 1; slot < shaders->getObjectNum(); ++slot) {
        const nShader::Object* object = shaders->getObject(slot);
        if (object == nullptr || object->getKind() != nShader::KIND_INPUT_LAYOUT) continue;
        const auto* layout = static_cast<const nShader::InputLayout*>(object);
        const nShader::Element* elements = layout->getElements();
        for (u32 i = 0; i < layout->mElementNum; ++i) {
            if (elements[i].mpName == nullptr || std::strcmp(elements[i].mpName, "Normal") != 0) continue;
            nDraw::VertexElement candidate{};
            candidate.mPacked = elements[i].mWord & ~kElementPlaceBits;
            // The surface vertex keeps four bytes for it.
            const u32 bytes = nDraw::InputLayout::elementSize(candidate);
            if (bytes != 0 && bytes <= 4) found = candidate;
        }
    }
    return found;
}

void releaseTexture(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

// One surface vertex: the corner, the packed normal, two half coordinates.
void writeSurfaceVertex(u8* vertex, const KxVector3& corner, const nDraw::VertexElement& normalElement,
                        const KxVector4& plane, f32 u, f32 v) {
    const f32 position[3] = {corner.x, corner.y, corner.z};
    std::memcpy(vertex, position, sizeof(position));
    const f32 normal[4] = {plane.x, plane.y, plane.z, 0.0f};
    nDraw::InputLayout::packElement(vertex + 12, normalElement, normal);
    const u16 coordinate[2] = {nDraw::floatToHalf(u), nDraw::floatToHalf(v)};
    std::memcpy(vertex + 16, coordinate, sizeof(coordinate));
}

}  // namespace

uMirror::uMirror() : mNormalElement(findNormalElement()) {
    setDrawMode(1);
    setPlane({0.0f, 0.0f, 1.0f, 0.0f});
}

uMirror::~uMirror() {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpRTTex, nullptr);
    mpRTTex = nullptr;
    releaseTargets();
}

void uMirror::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uMirror;
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos, kMirrorStoredFlags));
    list.add(KxProperty::accessor<&T::getAngle, &T::setAngle>(this, "mAngle", KX_PROP_TYPE_VECTOR3, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat, kMirrorStoredFlags));
    list.add(KxProperty::accessor<&T::getParentValue, &T::setParent>(this, "mpParent", KX_PROP_TYPE_CLASSREF,
                                                                     KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mReflection", KX_PROP_TYPE_MATRIX44, &mReflection, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mWmat", KX_PROP_TYPE_MATRIX44, &mWmat, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getDrawDist, &T::setDrawDist>(this, "mDrawDist", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getClearColor, &T::setClearColor>(this, "mClearColor", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&T::getRectSize, &T::setRectSize>(this, "mRectSize", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&T::getFar, &T::setFar>(this, "mFar", KX_PROP_TYPE_F32));
    KxProperty target;
    list.add(KxProperty::initCustom<&T::getRTTex, &T::setRTTex>(target, this, "mpRTTex", "resource", 0));
    list.add(KxProperty::field(this, "mBlur", KX_PROP_TYPE_F32, &mBlur));
    list.add(KxProperty::field(this, "mDisp", KX_PROP_TYPE_BOOL, &mDisp));
    list.add(KxProperty::field(this, "mMSAA", KX_PROP_TYPE_U32, &mMSAA));
}

// ---- Settings ----

void uMirror::setRTTex(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rRenderTargetTexture::DTI)) return;
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(mpRTTex, resource);
    } else {
        mpRTTex = resource;
    }
    mTargetsDirty = true;
}

KxVector3 uMirror::getAngle() const { return uCoord::rotationOf(mQuat).toEulerZXY(); }

void uMirror::setAngle(const KxVector3& angles) {
    const f32 sx = std::sin(angles.x), cx = std::cos(angles.x);
    const f32 sy = std::sin(angles.y), cy = std::cos(angles.y);
    const f32 sz = std::sin(angles.z), cz = std::cos(angles.z);
    KxMatrix44 m = KxMatrix44::identity();
    const f32 rows[3][3] = {{cz * cy + sx * sy * sz, sz * cx, sz * sx * cy - cz * sy},
                            {cz * sx * sy - sz * cy, cz * cx, cy * sx * cz + sz * sy},
                            {sy * cx, -sx, cy * cx}};
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) m.m[r][c] = rows[r][c];
    }
    mQuat = uCoord::quaternionOf(m);
}

void uMirror::setParent(KxObject* parent) {
    mParent.set(parent != nullptr && parent->isKindOf(&uCoord::DTI) ? static_cast<cUnit*>(parent) : nullptr);
}

KxObject* uMirror::getParentValue() const { return mParent.get(); }

// ---- Targets ----

nDraw::Texture* uMirror::reflectionTexture() const {
    return mpRTTex != nullptr ? static_cast<rRenderTargetTexture*>(mpRTTex)->getTexture() : nullptr;
}

void uMirror::releaseTargets() {
    releaseTexture(mpBlurTemp);
    releaseTexture(mpDepthStencil);
}

void uMirror::createTargets() {
    releaseTargets();
    const nDraw::Texture* texture = reflectionTexture();
    if (texture == nullptr || texture->getWidth() == 0 || texture->getHeight() == 0) return;
    const u32 w = texture->getWidth(), h = texture->getHeight();
    mpBlurTemp = nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget), 0u,
                                                 static_cast<nDraw::Texture*>(nullptr),
                                                 static_cast<const void*>(nullptr));
    mpDepthStencil = nDraw::Texture::constructShared(getDTI()->getName(), "Depth Stencil", w, h, 1, 1, 15,
                                                     nDraw::kUsageDepthStencil, 0);
}

void uMirror::updateTargets() {
    if (!mTargetsDirty) return;
    if (mpRTTex != nullptr) createTargets();
    mTargetsDirty = false;
}

// ---- Move ----

void uMirror::setPlane(const KxVector3& normal) {
    const KxVector3 n = normal.normalized();
    const KxVector3 at{mWorldPos.x, mWorldPos.y, mWorldPos.z, 0.0f};
    mPlane = {n.x, n.y, n.z, -n.dot(at)};
    mReflection.setReflection(mPlane);
}

void uMirror::move() {
    mWmat = uCoord::rotationOf(mQuat);
    mWmat.m[3][0] = mPos.x;
    mWmat.m[3][1] = mPos.y;
    mWmat.m[3][2] = mPos.z;
    mWmat.m[3][3] = 1.0f;
    cUnit* parent = mParent.get();
    if (parent != nullptr && parent->getBeFlag() != BE_NEW && parent->getBeFlag() != BE_ALIVE) {
        mParent.set(nullptr);
        parent = nullptr;
    }
    const KxMatrix44* parentMatrix = nullptr;
    if (parent != nullptr && parent->getBeFlag() == BE_ALIVE) {
        parentMatrix = static_cast<uCoord*>(parent)->getWorldMatrix(mParentNo);
    }
    if (parentMatrix != nullptr) {
        mWmat = mWmat * *parentMatrix;
        const KxVector3 origin = transformPoint({}, mWmat);
        mWorldPos = {origin.x, origin.y, origin.z, 0.0f};
    } else {
        mWorldPos = {mPos.x, mPos.y, mPos.z, 0.0f};
    }
    setPlane({mWmat.m[2][0], mWmat.m[2][1], mWmat.m[2][2], 0.0f});
}

KxVector3 uMirror::worldCorner(f32 sx, f32 sy) const {
    return transformPoint({sx * mRectSize.x * 0.5f, sy * mRectSize.y * 0.5f, 0.0f, 0.0f}, mWmat);
}

void uMirror::getCullShapes(f32 (&sphere)[4], f32 (&box)[19]) const {
    const f32 w = mRectSize.x, h = mRectSize.y;
    sphere[0] = mWorldPos.x;
    sphere[1] = mWorldPos.y;
    sphere[2] = mWorldPos.z;
    sphere[3] = std::sqrt(w * w + h * h);
    std::memcpy(box, mWmat.m, sizeof(mWmat.m));
    box[16] = w * 0.5f;
    box[17] = h * 0.5f;
    box[18] = 0.0f;
}

// ---- The reflected camera ----

bool uMirror::computeCamera(const cDraw& draw, MirrorCamera& camera) const {
    const f32 signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (u32 i = 0; i < 4; ++i) camera.mCorners[i] = worldCorner(signs[i][0], signs[i][1]);
    const KxVector4 eye = draw.getCameraPosition();
    camera.mEye = {eye.x, eye.y, eye.z, 0.0f};
    camera.mMirrored = transformPoint(camera.mEye, mReflection);
    const KxVector3 normal{mPlane.x, mPlane.y, mPlane.z, 0.0f};
    camera.mDistance = (camera.mEye - mPos).length();
    camera.mSide = normal.dot(camera.mEye) + mPlane.w;
    if (!(camera.mSide > 0.0f)) return false;
    camera.mView = mReflection * matrixOf(draw.getViewMatrix());
    f32 nearest = MAX_NEAR;
    for (const KxVector3& corner : camera.mCorners) {
        const KxMatrix44& v = camera.mView;
        const f32 z = corner.x * v.m[0][2] + corner.y * v.m[1][2] + corner.z * v.m[2][2] + v.m[3][2];
        const f32 w = corner.x * v.m[0][3] + corner.y * v.m[1][3] + corner.z * v.m[2][3] + v.m[3][3];
        const f32 depth = w != 0.0f ? std::fabs(z / w) : MAX_NEAR;
        if (depth < nearest) nearest = depth;
    }
    camera.mNear = nearest < 1.0f ? 1.0f : nearest;
    camera.mFar = camera.mNear + mFar;
    const KxMatrix44 p = matrixOf(draw.getProjectionMatrix());
    const bool leftHanded = p.m[2][3] >= -0.5f;
    const f32 n = camera.mNear, f = camera.mFar;
    if (p.m[3][3] == 0.0f) {
        const f32 width = 2.0f * n / p.m[0][0], height = 2.0f * n / p.m[1][1];
        leftHanded ? camera.mProjection.setPerspectiveLH(width, height, n, f)
                   : camera.mProjection.setPerspectiveRH(width, height, n, f);
    } else {
        const f32 width = 2.0f / p.m[0][0], height = 2.0f / p.m[1][1];
        leftHanded ? camera.mProjection.setOrthoLH(width, height, n, f) : camera.mProjection.setOrthoRH(width, height, n, f);
    }
    return true;
}

void uMirror::writeCullingVolume(const MirrorCamera& camera, f32 (&planes)[24]) const {
    const KxVector3* c = camera.mCorners;
    KxVector3 far[4];
    for (u32 i = 0; i < 4; ++i) {
        const KxVector3 toCorner = c[i] - camera.mMirrored;
        const f32 length = toCorner.length();
        far[i] = c[i] + toCorner.normalized() * (mFar * length / camera.mSide);
    }
    // The volume is convex: the mean of its eight corners lies inside.
    KxVector3 inside{};
    for (u32 i = 0; i < 4; ++i) inside = inside + (c[i] + far[i]) * 0.125f;
    planeThrough(c[2], c[1], c[0], inside, planes + 0);
    planeThrough(c[1], c[0], far[0], inside, planes + 4);
    planeThrough(c[2], c[1], far[1], inside, planes + 8);
    planeThrough(c[2], c[3], far[2], inside, planes + 12);
    planeThrough(c[0], c[3], far[3], inside, planes + 16);
    planeThrough(far[0], far[1], far[2], inside, planes + 20);
}

// ---- Blur ----

void uMirror::blurWeights(f32 blur, f32 (&weights)[BLUR_TAPS]) {
    const f32 a = 1.0f / (blur < 1.0f ? 1.0f : blur);
    f32 side[5] = {1.0f};
    f32 total = 1.0f;
    for (u32 k = 1; k < 5; ++k) {
        side[k] = std::exp(-f32(k * k) * a);
        total += 2.0f * side[k];
    }
    for (u32 i = 0; i < BLUR_TAPS; ++i) weights[i] = side[i < 4 ? 4 - i : i - 4] / total;
}

void uMirror::writeBlurConstants(f32* block, const f32 (&weights)[BLUR_TAPS], f32 size) {
    const f32 rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(block, rect, sizeof(rect));
    for (u32 i = 0; i < BLUR_BLOCK_ROWS; ++i) {
        block[4 + 4 * i] = i < BLUR_TAPS ? (f32(i) - 4.0f) / size : 0.0f;
        block[48 + 4 * i] = i < BLUR_TAPS ? weights[i] : 0.0f;
    }
}

void uMirror::blur(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Texture* texture = reflectionTexture();
    if (texture == nullptr || mpBlurTemp == nullptr) return;
    f32 weights[BLUR_TAPS];
    blurWeights(mBlur, weights);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setStatePreset(BLUR_PRESET);
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, BLEND_DEFAULT));
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setStencilReference(0);
    const cDraw::Rect viewport = draw.getViewport();
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    draw.setCamera(identity, identity, viewport, kMirrorCameraDistance);
    const cDraw::QuadSize size{u32(viewport.mRight - viewport.mLeft), u32(viewport.mBottom - viewport.mTop)};
    struct Direction {
        nDraw::Texture* target;
        nDraw::Texture* source;
        u32 length;
        u32 work;
    };
    const Direction directions[2] = {{mpBlurTemp, texture, texture->getWidth(), BLUR_HORIZONTAL},
                                     {texture, mpBlurTemp, texture->getHeight(), BLUR_VERTICAL}};
    for (const Direction& d : directions) {
        draw.setRenderTarget(d.target->getRenderTargetView(0), nullptr, 0);
        draw.setTexture(SOURCE_TEXTURE, d.source);
        if (f32* block = draw.setConstantBuffer(BLUR_BLOCK, false, BLUR_BLOCK_WORDS)) {
            writeBlurConstants(block, weights, f32(d.length));
        }
        draw.setShaderObject(SOURCE_SAMPLER, BLUR_SAMPLER_VALUE);
        draw.setShaderObject(PIXEL_WORK, d.work);
        draw.drawQuadToRect(viewport, viewport, size);
    }
}

// ---- Draw ----

void uMirror::draw(cDraw& draw) {
    if ((draw.getPassMask() & 1) == 0 || reflectionTexture() == nullptr || mpDepthStencil == nullptr) return;
    f32 sphere[4], box[19];
    getCullShapes(sphere, box);
    if (draw.cullSphere(sphere) < 0 || draw.cullObbMatrix(box) < 0) return;
    MirrorCamera camera;
    if (!computeCamera(draw, camera)) return;
    renderReflection(draw, camera);
    // The strip faces the camera with the winding this layer calls front
    // (counter-clockwise seen from the mirror's side), and the surface's
    // rasterizer culls front faces: drawn with the winding inverted, the
    // side the mirror faces is the one kept.
    if (!draw.pushState(true)) return;
    draw.invertWinding();
    drawSurface(draw, camera);
    draw.popState(true);
}

void uMirror::renderReflection(cDraw& draw, const MirrorCamera& camera) {
    nDraw::Texture* texture = reflectionTexture();
    const bool mirroredBefore = isMirrored(draw);
    draw.setSceneTarget(0, false);
    draw.setBasePriority(1);
    draw.beginBranch(REFLECTION_PASS, "Mirror");
    draw.setSceneTarget(1, false);
    draw.setBasePriority(1);
    draw.setRenderTarget(texture->getRenderTargetView(0), mpDepthStencil->getDepthStencilView(0), 0);
    f32 view[16], projection[16];
    copyWords(camera.mView, view);
    copyWords(camera.mProjection, projection);
    draw.setCamera(view, projection, cDraw::Rect{0, 0, s32(texture->getWidth()), s32(texture->getHeight())},
                   kMirrorCameraDistance);
    // The reflection reverses every triangle's winding.
    if (isMirrored(draw) == mirroredBefore) draw.invertWinding();
    const f32 clear[4] = {mClearColor.r / 255.0f, mClearColor.g / 255.0f, mClearColor.b / 255.0f,
                          mClearColor.a / 255.0f};
    draw.clear(kMirrorClearAll, clear, 1.0f, 0);
    if (camera.mDistance <= mDrawDist) {
        f32 planes[24];
        writeCullingVolume(camera, planes);
        if (f32* block = draw.setConstantBuffer(cDraw::SLOT_FRUSTUM, false, 24)) std::memcpy(block, planes, sizeof(planes));
        // The models' caches keep this view apart from the camera's own.
        const u64 key = draw.getViewKey();
        draw.setViewKey(key ^ u64(reinterpret_cast<uintptr_t>(this)));
        if (sUnit* units = sUnit::getInstance()) units->draw(draw);
        draw.setViewKey(key);
        draw.setSceneTarget(nFilterSlots::SCENE_COPY_INDEX, false);
        draw.setBasePriority(1);
        if (mBlur != 0.0f) blur(draw);
    }
    draw.setSceneTarget(24, false);
    draw.setBasePriority(1);
    draw.endBranch();
}

void uMirror::drawSurface(cDraw& draw, const MirrorCamera& camera) {
    const KxMatrix44 viewProjection = camera.mView * camera.mProjection;
    if (f32* block = draw.setConstantBuffer(SURFACE_BLOCK, false, 16)) std::memcpy(block, viewProjection.m, 64);
    draw.setSceneTarget(SURFACE_INDEX, false);
    draw.setBasePriority(kMirrorLastPriority);
    draw.setTechnique(draw.identityOf(SURFACE_SHADER), 0);
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, nFilterSlots::BLEND_DEFAULT));
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, SURFACE_RASTER));
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, SURFACE_DEPTH));
    draw.setStencilReference(0);
    draw.setStreamLayout(0, draw.identityOf(SURFACE_LAYOUT));
    draw.setTexture(nFilterSlots::SOURCE_TEXTURE, reflectionTexture());
    draw.setShaderObject(SURFACE_SAMPLER, SURFACE_SAMPLER_VALUE);
    setupSurface(draw);
    // A two-triangle strip: c4, c3, c1, c2.
    const KxVector3* c = camera.mCorners;
    draw.beginDraw();
    if (u8* vertices = static_cast<u8*>(draw.allocVertices(4, SURFACE_VERTEX_BYTES))) {
        writeSurfaceVertex(vertices, c[3], mNormalElement, mPlane, 0.0f, 0.0f);
        writeSurfaceVertex(vertices + SURFACE_VERTEX_BYTES, c[2], mNormalElement, mPlane, 0.0f, 1.0f);
        writeSurfaceVertex(vertices + 2 * SURFACE_VERTEX_BYTES, c[0], mNormalElement, mPlane, 1.0f, 0.0f);
        writeSurfaceVertex(vertices + 3 * SURFACE_VERTEX_BYTES, c[1], mNormalElement, mPlane, 1.0f, 1.0f);
    }
    draw.endDraw();
}

void uMirror::setupSurface(cDraw& draw) {
    draw.setShaderObject(SURFACE_OPTION, SURFACE_OPTION);
    draw.setTopology(kMirrorStrip);
}
