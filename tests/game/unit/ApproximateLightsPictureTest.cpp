// The generated floor, box and sphere on the headless device, lit only by
// approximate lights: a hemisphere (sky) light, a back light and two
// approximate point lights. Each pixel is checked against the material's
// colour times the programs' evaluation of the harmonics that the lights'
// projections give at the model's light-receiver sphere, computed here from
// the projections' coefficients. The frame is written as
// "approximate_lights.png" into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "model/support/ModelDrawFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/scene/sScene.h"
#include "render/support/LightHarmonics.h"

namespace {

using namespace nModelFixture;

// The receivers' sphere radius: small against the lights' distances.
constexpr f32 kReceiverRadius = 0.25f;

struct PointSpec {
    KxVector3 position;
    f32 colour[3];
    f32 start, end;
};

class ApproximateLightsPictureTest : public ModelDrawFixture {
protected:
    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
    }
    void TearDown() override {
        for (uLight* light : mLights) kxDelete(light);
        mLights.clear();
        // The scene's textures go before the render system.
        if (mpScene != nullptr) kxDelete(mpScene);
        mpScene = nullptr;
        ModelDrawFixture::TearDown();
    }
    template <class T>
    T* addLight() {
        T* light = kxNew<T>();
        light->setBeFlag(cUnit::BE_ALIVE);
        light->setDraw(true);
        light->setShown(true);
        light->setDrawView(1);
        mLights.push_back(light);
        return light;
    }
    uBaseModel* place(const char* path, const Model& model, const KxVector3& at, f32 r, f32 g, f32 b) {
        rModel* resource = loadModel(path, model);
        if (resource == nullptr) return nullptr;
        uBaseModel* unit = makeUnit(resource, {makeMaterial(r, g, b)});
        unit->mPos = at;
        unit->move();
        unit->mLightReceiver.w = kReceiverRadius;
        return unit;
    }

    sScene* mpScene = nullptr;
    std::vector<uLight*> mLights;
};

// The point light's lobe at a receiver: towards the light, faded from
// `start` to `end` by the distance from the receiver's surface.
void addPoint(LightHarmonics& lights, const PointSpec& p, const KxVector3& centre) {
    const KxVector3 v = p.position - centre;
    const f32 d = v.length();
    const f32 e = d - kReceiverRadius;
    const f32 a = e < p.start ? 1.0f : std::clamp(1.0f - (e - p.start) / (p.end - p.start), 0.0f, 1.0f);
    const f32 c[3] = {a * p.colour[0], a * p.colour[1], a * p.colour[2]};
    lights.addDirectional(c, v * (1.0f / d));
}

TEST_F(ApproximateLightsPictureTest, FloorBoxAndSphereShowTheirColoursTimesTheLightsHarmonics) {
    const f32 upper[3] = {0.6f, 0.6f, 0.7f}, lower[3] = {0.2f, 0.15f, 0.1f}, back[3] = {0.3f, 0.3f, 0.25f};
    const PointSpec points[2] = {{{-1.0f, 2.0f, 2.0f, 0.0f}, {0.9f, 0.6f, 0.3f}, 0.5f, 8.0f},
                                 {{3.0f, 1.0f, 1.0f, 0.0f}, {0.3f, 0.5f, 0.9f}, 0.5f, 6.0f}};
    uHemiSphereLight* sky = addLight<uHemiSphereLight>();
    sky->mColor = {upper[0], upper[1], upper[2], 0.0f};
    sky->mRevColor = {lower[0], lower[1], lower[2], 0.0f};
    uBackLight* behind = addLight<uBackLight>();
    behind->mColor = {back[0], back[1], back[2], 0.0f};
    for (const PointSpec& p : points) {
        uPointLight* light = addLight<uPointLight>();
        light->setAttr(light->getAttr() | uLight::ATTR_APPROXIMATE);
        light->mPos = p.position;
        light->mColor = {p.colour[0], p.colour[1], p.colour[2], 0.0f};
        light->mStart = p.start;
        light->mEnd = p.end;
        light->update();
    }
    mpScene->update();

    struct Shape {
        const char* path;
        Model model;
        KxVector3 at;
        f32 colour[3];
    };
    const Shape shapes[3] = {{"floor", floorSquare(), {0.0f, -1.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 0.6f}},
                             {"box", litBox(), {-1.4f, -0.5f, 0.0f, 0.0f}, {0.8f, 0.35f, 0.3f}},
                             {"sphere", litSphere(), {1.6f, 0.0f, -0.5f, 0.0f}, {0.3f, 0.5f, 0.8f}}};
    std::vector<uBaseModel*> units;
    for (const Shape& s : shapes) {
        const std::string path = mModelFolder + "\\" + s.path;
        uBaseModel* unit = place(path.c_str(), s.model, s.at, s.colour[0], s.colour[1], s.colour[2]);
        ASSERT_NE(unit, nullptr) << s.path;
        units.push_back(unit);
    }
    beginFrame();
    for (uBaseModel* unit : units) unit->draw(mDraw);
    const std::vector<u8> picture = endFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/approximate_lights.png";
    EXPECT_TRUE(nGpu::writePng(written, nGpu::Image{kSize, kSize, picture}));

    // The camera sits at (0, 0, 5) looking down -z with a 90-degree view:
    // a pixel's ray runs along (ndc x, ndc y, -1).
    const KxVector3 eye{0.0f, 0.0f, 5.0f, 0.0f};
    const auto rayOf = [](u32 x, u32 y) {
        return KxVector3{(f32(x) + 0.5f) / 32.0f - 1.0f, 1.0f - (f32(y) + 0.5f) / 32.0f, -1.0f, 0.0f};
    };
    // Where the sphere's pixel ray meets it: the normal there.
    const auto sphereNormal = [&](u32 x, u32 y) {
        const KxVector3 d = rayOf(x, y).normalized();
        const KxVector3 m = eye - shapes[2].at;
        const f32 b = m.dot(d), c = m.dot(m) - 1.0f;
        const f32 t = -b - std::sqrt(b * b - c);
        return eye + d * t - shapes[2].at;
    };
    struct Probe {
        const char* what;
        u32 x, y, shape;
        KxVector3 normal;
    };
    const Probe probes[] = {{"floor", 32, 60, 0, {0, 1, 0, 0}},
                            {"floor, left", 8, 58, 0, {0, 1, 0, 0}},
                            {"box front", 22, 35, 1, {0, 0, 1, 0}},
                            {"sphere", 41, 31, 2, sphereNormal(41, 31)},
                            {"sphere, lower right", 44, 35, 2, sphereNormal(44, 35)}};
    // The back light shines along the camera's view, -z.
    const KxVector3 viewing{0.0f, 0.0f, -1.0f, 0.0f};
    for (const Probe& p : probes) {
        LightHarmonics lights;
        lights.addHemisphere(upper, lower);
        lights.addDirectional(back, viewing);
        for (const PointSpec& point : points) addPoint(lights, point, shapes[p.shape].at);
        for (u32 k = 0; k < 3; ++k) {
            const f32 expected = std::clamp(shapes[p.shape].colour[k] * lights.evaluate(k, p.normal), 0.0f, 1.0f);
            EXPECT_NEAR(f32(pixel(picture, p.x, p.y, k)), expected * 255.0f, 2.0f) << p.what << ", channel " << k;
        }
    }
    // Above the floor's horizon, beside the shapes: the clear colour.
    EXPECT_NEAR(f32(pixel(picture, 32, 4, 0)), kClear * 255.0f, 1.0f);
}

}  // namespace

// A box turned on its own under a directional light: the face that comes
// to look at the camera is lit by its normal in the world, whichever of the
// box's faces it is. The light's lobe leans so that no two axes of the box
// get the same light.
TEST_F(ApproximateLightsPictureTest, ATurnedBoxIsLitByItsFacesNormalsInTheWorld) {
    const f32 colour[3] = {0.8f, 0.6f, 0.4f}, light[3] = {0.9f, 0.8f, 0.7f};
    const KxVector3 towards = KxVector3{0.3f, 0.4f, 1.0f, 0.0f}.normalized();
    uInfiniteLight* sun = addLight<uInfiniteLight>();
    sun->setAttr(sun->getAttr() | uLight::ATTR_APPROXIMATE);
    sun->mDir = towards;
    sun->mColor = {light[0], light[1], light[2], 0.0f};
    sun->update();
    mpScene->update();
    LightHarmonics lights;
    lights.addDirectional(light, towards);

    const std::string path = mModelFolder + "\\turned_box";
    uBaseModel* unit = place(path.c_str(), litBox(), {0.0f, 0.0f, 0.0f, 0.0f}, colour[0], colour[1], colour[2]);
    ASSERT_NE(unit, nullptr);
    const f32 half = 0.70710678f;
    struct Turn {
        const char* what;
        KxQuaternion quat;
    };
    // The camera looks down -z: each turn brings another face to +z.
    const Turn turns[] = {{"unturned, the +z face", {0.0f, 0.0f, 0.0f, 1.0f}},
                          {"a quarter about +y, the -x face", {0.0f, half, 0.0f, half}},
                          {"a quarter about -y, the +x face", {0.0f, -half, 0.0f, half}},
                          {"a quarter about +x, the +y face", {half, 0.0f, 0.0f, half}},
                          {"a half turn about +y, the -z face", {0.0f, 1.0f, 0.0f, 0.0f}}};
    const KxVector3 facingTheCamera{0.0f, 0.0f, 1.0f, 0.0f};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        unit->mQuat = turn.quat;
        unit->move();
        beginFrame();
        unit->draw(mDraw);
        const std::vector<u8> picture = endFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        for (u32 k = 0; k < 3; ++k) {
            const f32 expected = std::clamp(colour[k] * lights.evaluate(k, facingTheCamera), 0.0f, 1.0f);
            EXPECT_NEAR(f32(pixel(picture, kSize / 2, kSize / 2, k)), expected * 255.0f, 2.0f) << "channel " << k;
        }
    }
}
