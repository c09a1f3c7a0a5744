#include "fx/light/uGlobalLights.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/ShProjection.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uInfiniteLight, uLight, 0);
KX_DEFINE_CLASS(uAmbientLight, uLight, 0);
KX_DEFINE_CLASS(uHemiSphereLight, uLight, 0);
KX_DEFINE_CLASS(uBackLight, uLight, 0);

// ---- Infinite light ----

uInfiniteLight::uInfiniteLight() : uLight(TYPE_INFINITE, ATTR_CLASS_DEFAULT, false) {}

void uInfiniteLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    addShadowGroupProperties(list);
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR3, &mDir));
}

KxVector3 uInfiniteLight::worldDirection() const {
    const sCamera* cameras = sCamera::getInstance();
    uCamera* camera = cameras != nullptr ? cameras->getViewportCamera(0) : nullptr;
    if ((mAttribute & ATTR_CAMERA_RELATIVE) == 0 || camera == nullptr) return {mDir.x, mDir.y, mDir.z, 0.0f};
    // The view's rotation transposed takes a view direction to the world.
    const KxMatrix44 view = camera->getViewMatrix();
    KxVector3 out;
    f32* to[3] = {&out.x, &out.y, &out.z};
    for (u32 r = 0; r < 3; ++r) *to[r] = mDir.x * view.m[r][0] + mDir.y * view.m[r][1] + mDir.z * view.m[r][2];
    return out;
}

void uInfiniteLight::update() {
    KxVector4* a = currentBlock(FORM_A);
    a[0] = {0.0f, 0.0f, 0.0f, mShadowGroup0};
    writeColorRow(a);
    const KxVector3 d = worldDirection();
    a[1] = {d.x, d.y, d.z, mShadowGroup1};
    if (chooseModeKey(nSceneLightKeys::GROUP_INFINITE, false)) {
        mKeyB = simplifiedKey();
        KxVector4* b = currentBlock(FORM_B);
        copyToSimplified();
        // The simplified path draws it as a spot far along its direction.
        b[0] = {1e9f * d.x, 1e9f * d.y, 1e9f * d.z, a[0].w};
        b[3] = {0.0f, 0.0f, -8.0f, 1.0f};
        b[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    uLight::update();
}

bool uInfiniteLight::computeSH(cDraw&, const KxSphere&, f32 out[36]) {
    shProjectDirectional(mDir, getColor(), out);
    return true;
}

// ---- Ambient light ----

uAmbientLight::uAmbientLight() : uLight(TYPE_AMBIENT, 0, false) {
    mColor = {0.0f, 0.0f, 0.0f, 0.0f};
    if (sResource* manager = sResource::getInstance()) {
        // The manager's reference becomes the field's own.
        mpEnvCubeTexture = manager->getResource(&rTexture::DTI, DEFAULT_CUBE, 1);
    }
}

uAmbientLight::~uAmbientLight() { setEnvCube(nullptr); }

void uAmbientLight::setEnvCube(cResource* texture) { holdResource(mpEnvCubeTexture, texture); }

rTexture* uAmbientLight::getEnvCubeTexture() const {
    return mpEnvCubeTexture != nullptr && mpEnvCubeTexture->isKindOf(&rTexture::DTI)
               ? static_cast<rTexture*>(mpEnvCubeTexture)
               : nullptr;
}

void uAmbientLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    using T = uAmbientLight;
    KxProperty cube;
    list.add(KxProperty::initCustom<&T::getEnvCube, &T::setEnvCube>(cube, this, "mpEnvCubeTexture", "resource", 0));
    list.add(KxProperty::field(this, "mLightMapAtten", KX_PROP_TYPE_F32, &mLightMapAtten));
    list.add(KxProperty::field(this, "mEnvMapAtten", KX_PROP_TYPE_F32, &mEnvMapAtten));
}

void uAmbientLight::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_AMBIENT_LIGHT);
    order = s32(255 - (getPriorityValue() & 0xFF));
}

// ---- Hemisphere light ----

uHemiSphereLight::uHemiSphereLight() : uLight(TYPE_NONE, ATTR_APPROXIMATE, false) {}

void uHemiSphereLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRevColor", KX_PROP_TYPE_VECTOR3, &mRevColor));
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR3, &mDir));
}

bool uHemiSphereLight::computeSH(cDraw&, const KxSphere&, f32 out[36]) {
    shProjectHemisphere(mDir, getColor(), mRevColor, out);
    return true;
}

// ---- Back light ----

uBackLight::uBackLight() : uLight(TYPE_NONE, ATTR_APPROXIMATE, false) {}

bool uBackLight::computeSH(cDraw& context, const KxSphere&, f32 out[36]) {
    const f32* view = context.getViewMatrix();
    KxVector3 d{0.0f, 0.0f, 1.0f, 0.0f};
    if (view != nullptr) d = {-view[2], -view[6], -view[10], 0.0f};
    shProjectDirectional(d, getColor(), out);
    return true;
}
