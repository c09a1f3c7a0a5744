#include "render/camera/sCamera.h"

#include <cmath>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "app/vibration/sVibration.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/texture/rSceneTexture.h"

KX_DEFINE_CLASS(sCamera, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sCamera::Viewport, "sCamera::Viewport", KxObject, 0);

sCamera* sCamera::mpInstance = nullptr;
sCamera::ViewportSetupHook sCamera::mpViewportSetupHook = nullptr;

namespace {

// The render system's pixel aspect.
constexpr f32 PIXEL_ASPECT = 1.0f;

KxVector4 planeThrough(const KxVector3& normal, const KxVector3& point) {
    return {normal.x, normal.y, normal.z, -normal.dot(point)};
}

f32 planeDistance(const KxVector4& plane, f32 x, f32 y, f32 z) {
    return plane.x * x + plane.y * y + plane.z * z + plane.w;
}

bool isLive(const cUnit* unit) {
    return unit != nullptr && (unit->getBeFlag() == cUnit::BE_NEW || unit->getBeFlag() == cUnit::BE_ALIVE);
}

}  // namespace

// ---- Viewport ----

sCamera::Viewport::Viewport() = default;

sCamera::Viewport::~Viewport() { setSceneTexture(nullptr); }

uCamera* sCamera::Viewport::getCamera() const { return static_cast<uCamera*>(mpCamera.get()); }

void sCamera::Viewport::setCamera(uCamera* camera) { mpCamera.set(camera); }

KxObject* sCamera::Viewport::getCameraValue() const { return mpCamera.get(); }

void sCamera::Viewport::setCameraValue(KxObject* camera) {
    mpCamera.set(kxCast<uCamera>(camera));
}

void sCamera::Viewport::setSceneTexture(rSceneTexture* texture) {
    sResource* manager = sResource::getInstance();
    if (manager != nullptr && texture != nullptr) manager->addRef(texture);
    if (manager != nullptr && mpSceneTexture != nullptr) manager->release(mpSceneTexture);
    mpSceneTexture = texture;
}

cResource* sCamera::Viewport::getSceneTextureValue() const { return mpSceneTexture; }

void sCamera::Viewport::setSceneTextureValue(cResource* texture) {
    setSceneTexture(kxCast<rSceneTexture>(texture));
}

void sCamera::Viewport::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mNo", KX_PROP_TYPE_U8, &mNo, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mVisible", KX_PROP_TYPE_BOOL, &mVisible));
    list.add(KxProperty::field(this, "mDisplay", KX_PROP_TYPE_U8, &mDisplay));
    list.add(KxProperty::field(this, "mSubScene", KX_PROP_TYPE_BOOL, &mSubScene));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_U8, &mPriority));
    list.add(KxProperty::field(this, "mMode", KX_PROP_TYPE_U8, &mMode));
    list.add(KxProperty::accessor<&Viewport::getRegionValue, &Viewport::setRegionValue>(this, "Region",
                                                                                        KX_PROP_TYPE_RECT));
    list.add(KxProperty::accessor<&Viewport::getCameraValue, &Viewport::setCameraValue>(this, "mpCamera",
                                                                                        KX_PROP_TYPE_CLASSREF));
    KxProperty texture;
    list.add(KxProperty::initCustom<&Viewport::getSceneTextureValue, &Viewport::setSceneTextureValue>(
        texture, this, "mpSceneTexture", "resource", 0));
    list.add(KxProperty::fieldArray(this, "mSubSceneViewport", KX_PROP_TYPE_U8, mSubSceneViewport, SUB_SCENE_SLOTS));
    list.add(KxProperty::field(this, "mSubScenePass", KX_PROP_TYPE_U8, &mSubScenePass));
    list.add(KxProperty::accessor<&Viewport::getSubScenePriority, &Viewport::setSubScenePriority>(
        this, "mSubScenePriority", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSubSceneClearColor", KX_PROP_TYPE_COLOR, &mSubSceneClearColor));
    list.add(KxProperty::field(this, "mSubSceneZClear", KX_PROP_TYPE_BOOL, &mSubSceneZClear));
    list.add(KxProperty::field(this, "mpTestCamera", KX_PROP_TYPE_CLASSREF, mpTestCamera.targetSlot(),
                               KX_PROP_REFERENCE));
}

KxRect sCamera::Viewport::baseRect() const {
    if (mpSceneTexture != nullptr) {
        const u32 size = mpSceneTexture->getOutputSizeWord();
        return {0, 0, static_cast<s32>(size & 0xFFFF), static_cast<s32>(size >> 16 & 0x3FFF)};
    }
    return mpOwner->mScreenRect;
}

void sCamera::Viewport::updateRegion() {
    mpOwner->refreshScreenRect();
    const KxRect b = baseRect();
    const s32 mx = (b.left + b.right) / 2;
    const s32 my = (b.top + b.bottom) / 2;
    switch (mMode) {
        case MODE_FULL: mRegion = b; break;
        case MODE_REGION:
            if (mSubScene) applySubSceneRegion(b);
            break;
        case MODE_UPPER: mRegion = {b.left, b.top, b.right, my}; break;
        case MODE_LOWER: mRegion = {b.left, my, b.right, b.bottom}; break;
        case MODE_LEFT: mRegion = {b.left, b.top, mx, b.bottom}; break;
        case MODE_RIGHT: mRegion = {mx, b.top, b.right, b.bottom}; break;
        case MODE_UPPER_LEFT: mRegion = {b.left, b.top, mx, my}; break;
        case MODE_LOWER_LEFT: mRegion = {b.left, my, mx, b.bottom}; break;
        case MODE_UPPER_RIGHT: mRegion = {mx, b.top, b.right, my}; break;
        case MODE_LOWER_RIGHT: mRegion = {mx, my, b.right, b.bottom}; break;
        default: break;
    }
}

void sCamera::Viewport::applySubSceneRegion(const KxRect& b) {
    const sCamera& cameras = *mpOwner;
    const KxRect& sub = mSubSceneRegion;
    KxRect r = sub;
    if (cameras.mSubSceneAdjust) {
        const f32 fx = static_cast<f32>(b.right - b.left) / static_cast<f32>(cameras.mSubSceneAdjustBaseSize.width);
        const f32 fy = static_cast<f32>(b.bottom - b.top) / static_cast<f32>(cameras.mSubSceneAdjustBaseSize.height);
        r.left = static_cast<s32>(static_cast<f32>(sub.left) * fx + static_cast<f32>(b.left));
        r.top = static_cast<s32>(static_cast<f32>(sub.top) * fy + static_cast<f32>(b.top));
        r.right = static_cast<s32>(static_cast<f32>(sub.right - sub.left) * fx + static_cast<f32>(r.left));
        r.bottom = static_cast<s32>(static_cast<f32>(sub.bottom - sub.top) * fy + static_cast<f32>(r.top));
    }
    r.left = std::max(r.left, b.left);
    r.right = std::min(r.right, b.right);
    r.top = std::max(r.top, b.top);
    r.bottom = std::min(r.bottom, b.bottom);
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    mRegion = r;
}

void sCamera::Viewport::updateFrustum() {
    const uCamera* camera = getCamera();
    if (camera == nullptr) return;
    const f32 n = camera->mNearPlane;
    const f32 f = camera->mFarPlane;
    const KxMatrix44& v = mView;
    const KxVector3 right{v.m[0][0], v.m[1][0], v.m[2][0], 0.0f};
    const KxVector3 up{v.m[0][1], v.m[1][1], v.m[2][1], 0.0f};
    const KxVector3 back{v.m[0][2], v.m[1][2], v.m[2][2], 0.0f};
    const KxVector3 eye = uCamera::eyeOf(v);
    const KxVector3 centre = eye - back * n;
    const KxVector3 hx = right * (n / mProjection.m[0][0]);
    const KxVector3 hy = up * (n / mProjection.m[1][1]);
    // Corners around the near rectangle: lower left, lower right, upper right, upper left.
    const KxVector3 corners[4] = {centre - hx - hy, centre + hx - hy, centre + hx + hy, centre - hx + hy};
    for (int k = 0; k < 4; ++k) {
        const KxVector3 a = corners[k] - eye;
        const KxVector3 b = corners[(k + 1) % 4] - eye;
        // The corners run counter-clockwise seen from the eye, so b × a points inwards.
        const KxVector3 normal = b.cross(a).normalized();
        mFrustum[k] = planeThrough(normal, eye);
    }
    mFrustum[4] = planeThrough(-back, centre);
    mFrustum[5] = planeThrough(back, eye - back * f);
}

// ---- sCamera ----

sCamera::sCamera() {
    for (u32 i = 0; i < VIEWPORT_NUM; ++i) {
        mViewport[i].mpOwner = this;
        mViewport[i].mNo = static_cast<u8>(i);
        mViewport[i].mPriority = static_cast<u8>(VIEWPORT_NUM - 1 - i);
    }
    mViewport[0].mVisible = true;
    refreshScreenRect();
    mVirtualRect = {0, 0, 2 * mScreenRect.right, 2 * mScreenRect.bottom};
    mpInstance = this;
}

sCamera::~sCamera() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sCamera::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&sCamera::getViewportValue, nullptr, &sCamera::getViewportCount>(
        this, "mViewport", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::field(this, "mSubSceneAdjust", KX_PROP_TYPE_BOOL, &mSubSceneAdjust));
    list.add(KxProperty::field(this, "mSubSceneAdjustBaseSize", KX_PROP_TYPE_SIZE, &mSubSceneAdjustBaseSize));
    list.add(KxProperty::field(this, "mBGColor", KX_PROP_TYPE_COLOR, &mBGColor));
    list.add(KxProperty::field(this, "mBlankColor", KX_PROP_TYPE_COLOR, &mBlankColor));
    list.add(KxProperty::field(this, "mVirtualRect", KX_PROP_TYPE_RECT, &mVirtualRect));
    list.add(KxProperty::field(this, "mPause", KX_PROP_TYPE_BOOL, &mPause));
}

void sCamera::refreshScreenRect() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const s32 width = render->mScreenSize[0];
    const s32 height = render->mScreenSize[1];
    if (width != 0 && height != 0) mScreenRect = {0, 0, width, height};
}

void sCamera::initViewports() {
    for (u32 i = 0; i < VIEWPORT_NUM; ++i) {
        Viewport& viewport = mViewport[i];
        viewport.mVisible = false;
        viewport.mSubScene = false;
        viewport.mMode = MODE_FULL;
        viewport.setSceneTexture(nullptr);
        viewport.mPriority = static_cast<u8>(VIEWPORT_NUM - 1 - i);
    }
    mViewport[0].mVisible = true;
    mBGColor = 0xFF404040;
    mBlankColor = 0xFF000000;
}

bool sCamera::isPaused() const {
    const sMain* main = sMain::getInstance();
    return mPause || (main != nullptr && main->isPausedThisFrame());
}

void sCamera::updateViewports() {
    const bool paused = isPaused();
    for (Viewport& viewport : mViewport) updateViewport(viewport, paused);
}

void sCamera::updateViewport(Viewport& viewport, bool paused) {
    viewport.updateRegion();
    uCamera* camera = viewport.getCamera();
    if (camera != nullptr) {
        const KxRect& r = viewport.mRegion;
        // A region of zero width or height keeps the previous aspect.
        if (r.right != r.left && r.bottom != r.top) {
            f32 aspect = static_cast<f32>(r.right - r.left) / static_cast<f32>(r.bottom - r.top);
            if (viewport.mpSceneTexture == nullptr) aspect *= PIXEL_ASPECT;
            viewport.mLastAspect = aspect;
        }
        camera->mAspect = viewport.mLastAspect;
        if (viewport.mMode == MODE_VIRTUAL && mVirtualRect.bottom != mVirtualRect.top) {
            camera->mAspect = static_cast<f32>(mVirtualRect.right - mVirtualRect.left) /
                              static_cast<f32>(mVirtualRect.bottom - mVirtualRect.top);
        }
    }
    if (!paused) {
        viewport.mPrevView = viewport.mView;
        viewport.mPrevProjection = viewport.mProjection;
    }
    if (camera == nullptr) {
        viewport.mView = KxMatrix44::identity();
        viewport.mProjection = KxMatrix44::identity();
        return;
    }
    sVibration* vibration = sVibration::getInstance();
    const bool shaken = vibration != nullptr && vibration->mCameraVibrationEnable &&
                        vibration->getCameraOutput(viewport.mNo).mActive;
    viewport.mView = shaken ? vibration->applyCameraVibration(viewport.mNo, camera->getViewMatrix(),
                                                              camera->getWorldEye(), camera->getViewTarget(),
                                                              camera->mCameraUp)
                            : camera->getViewMatrix();
    viewport.mProjection = camera->getProjectionMatrix();
    const KxRect& r = viewport.mRegion;
    if (viewport.mMode == MODE_VIRTUAL && r.right != r.left && r.bottom != r.top) {
        const KxRect& v = mVirtualRect;
        const f32 vw = static_cast<f32>(v.right - v.left);
        const f32 vh = static_cast<f32>(v.bottom - v.top);
        const f32 sx = vw / static_cast<f32>(r.right - r.left);
        const f32 sy = vh / static_cast<f32>(r.bottom - r.top);
        KxMatrix44 narrow = KxMatrix44::identity();
        narrow.m[0][0] = sx;
        narrow.m[1][1] = sy;
        narrow.m[3][0] = sx - 2.0f * sx * static_cast<f32>(r.left) / vw - 1.0f;
        narrow.m[3][1] = 1.0f - (sy - 2.0f * sy * static_cast<f32>(r.top) / vh);
        viewport.mProjection = viewport.mProjection * narrow;
    }
    if (isLive(camera)) {
        viewport.updateFrustum();
    } else {
        lock();
        viewport.setCamera(nullptr);
        unlock();
    }
}

void sCamera::setViewportCamera(u32 index, uCamera* camera) {
    if (index >= VIEWPORT_NUM) return;
    lock();
    mViewport[index].setCamera(camera);
    unlock();
}

void sCamera::setViewportVisible(u32 index, bool visible) {
    if (index >= VIEWPORT_NUM) return;
    lock();
    mViewport[index].mVisible = visible;
    unlock();
}

void sCamera::setSubScene(u32 main, u32 slot, u32 sub, uCamera* camera, const KxRect& region, u8 pass, u32 priority,
                          u32 clearColor, bool zClear) {
    if (main >= VIEWPORT_NUM || sub >= VIEWPORT_NUM) return;
    if (slot < SUB_SCENE_SLOTS) mViewport[main].mSubSceneViewport[slot] = static_cast<u8>(sub);
    Viewport& viewport = mViewport[sub];
    viewport.mSubScenePass = pass;
    viewport.mVisible = true;
    viewport.setSubScenePriority(priority);
    viewport.mSubScene = true;
    viewport.mSubSceneClearColor = clearColor;
    viewport.mSubSceneZClear = zClear;
    viewport.setCamera(camera);
    viewport.mMode = MODE_REGION;
    viewport.mSubSceneRegion = region;
}

bool sCamera::isAabbVisible(u32 index, const f32 (&box)[6]) const {
    if (index >= VIEWPORT_NUM || mViewport[index].getCamera() == nullptr) return false;
    for (const KxVector4& plane : mViewport[index].mFrustum) {
        // The box corner farthest along the plane's normal.
        const f32 x = plane.x >= 0.0f ? box[3] : box[0];
        const f32 y = plane.y >= 0.0f ? box[4] : box[1];
        const f32 z = plane.z >= 0.0f ? box[5] : box[2];
        if (planeDistance(plane, x, y, z) < 0.0f) return false;
    }
    return true;
}

bool sCamera::isSphereVisible(u32 index, const f32 (&sphere)[4]) const {
    if (index >= VIEWPORT_NUM || mViewport[index].getCamera() == nullptr) return false;
    for (const KxVector4& plane : mViewport[index].mFrustum) {
        if (planeDistance(plane, sphere[0], sphere[1], sphere[2]) < -sphere[3]) return false;
    }
    return true;
}

void sCamera::onCameraMoved(uCamera* camera) {
    if (!isLive(camera)) return;
    lock();
    for (Viewport& viewport : mViewport) {
        if (viewport.getCamera() == camera) viewport.updateFrustum();
    }
    unlock();
}

uCamera* sCamera::getViewportCamera(u32 index) const {
    return index < VIEWPORT_NUM ? mViewport[index].getCamera() : nullptr;
}

void sCamera::setViewport(const Assignment& assignment) {
    if (mAssignmentNum < ASSIGNMENT_MAX) mAssignments[mAssignmentNum++] = assignment;
    setViewportCamera(assignment.mViewport, assignment.mpCamera);
}
