// The camera system reaches the shadow system through the hook the shadow
// system registers: it must do so exactly while sShadow::getInstance
// answers a system, as when the camera asked for the instance itself.
#include <gtest/gtest.h>

#include <optional>

#include "fx/shadow/sShadow.h"
#include "render/camera/sCamera.h"

namespace {

bool cameraReachesShadows() { return sCamera::getViewportSetupHook() != nullptr; }

TEST(ShadowCameraHookTest, SetExactlyWhileThereIsAnInstance) {
    ASSERT_EQ(sShadow::getInstance(), nullptr);
    EXPECT_FALSE(cameraReachesShadows());

    // A later system takes the instance over; destroying it leaves none,
    // though the first one lives on.
    std::optional<sShadow> first, second;
    first.emplace();
    EXPECT_TRUE(cameraReachesShadows());
    second.emplace(2u);
    EXPECT_EQ(sShadow::getInstance(), &*second);
    second.reset();
    EXPECT_EQ(sShadow::getInstance(), nullptr);
    EXPECT_FALSE(cameraReachesShadows());
    first.reset();
    EXPECT_FALSE(cameraReachesShadows());

    // Destroying a system that is no longer the instance keeps the hook.
    first.emplace();
    second.emplace(2u);
    first.reset();
    EXPECT_EQ(sShadow::getInstance(), &*second);
    EXPECT_TRUE(cameraReachesShadows());
    second.reset();
    EXPECT_EQ(sShadow::getInstance(), nullptr);
    EXPECT_FALSE(cameraReachesShadows());
}

}  // namespace
