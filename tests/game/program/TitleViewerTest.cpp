// The sample program's areas: the title plays its schedule and moves on to
// the viewer once, and the viewer shows a lit free-camera view.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "app/area/sArea.h"
#include "game/program/aViewer.h"
#include "app/resource/ResourceTestClasses.h"
#include "app/support/ScheduleFile.h"
#include "app/title/aTitle.h"
#include "app/unit/sUnit.h"
#include "app/unit/uScheduler.h"
#include "fx/light/uGlobalLights.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

template <class T>
struct Deleter {
    void operator()(T* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter<T>>;

using TitleLayerTest = ResourceManagerTest;

TEST_F(TitleLayerTest, TheTitleAsksOnceForTheViewerTwoFramesBeforeItsScheduleEnds) {
    ScheduleFile file;
    file.mFrameNum = 10;
    file.mTracks = {ScheduleTrack{}};
    const std::vector<u8> bytes = file.build();
    writeResource("sample\\title\\title.sdl", std::string(bytes.begin(), bytes.end()));
    Owned<sUnit> units(kxNew<sUnit>());
    Owned<sArea> areas(kxNew<sArea>());
    Owned<aTitle> title(kxNew<aTitle>());
    title->start();
    auto* scheduler = static_cast<uScheduler*>(title->getSchedulerUnit());
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->getMoveLine(), 0u);
    ASSERT_EQ(scheduler->getFrameNum(), 10u);
    EXPECT_FALSE(scheduler->getPause());
    u32 asks = 0;
    for (u32 frame = 0; frame < 15; ++frame) {
        title->update();
        if (areas->getRequestArea() == &aViewer::DTI) {
            EXPECT_EQ(scheduler->getFrame(), 8u);
            ++asks;
            areas->requestChange(nullptr);
        }
        scheduler->move();
    }
    EXPECT_EQ(asks, 1u);
    title->finish();
    EXPECT_EQ(scheduler->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(title->getSchedulerUnit(), nullptr);
}

TEST_F(TitleLayerTest, TheViewerShowsALitFreeCameraView) {
    Owned<sUnit> units(kxNew<sUnit>());
    Owned<sCamera> cameras(kxNew<sCamera>());
    Owned<aViewer> viewer(kxNew<aViewer>());
    EXPECT_TRUE(viewer->prepare());
    viewer->start();
    uCamera* camera = cameras->getViewportCamera(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->isKindOf(&uFreeCamera::DTI));
    EXPECT_EQ(camera->getMoveLine(), aViewer::CAMERA_LINE);
    EXPECT_EQ(cameras->mBGColor, 0xFF404040u);
    u32 infinite = 0;
    u32 hemisphere = 0;
    for (cUnit* unit = units->getMoveLine(aViewer::LIGHT_LINE).mpHead; unit != nullptr; unit = unit->getNext()) {
        if (auto* light = dynamic_cast<uInfiniteLight*>(unit)) {
            ++infinite;
            // (0.5, 1, 0.2) of unit length.
            const f32 length = std::sqrt(0.25f + 1.0f + 0.04f);
            EXPECT_FLOAT_EQ(light->mDir.x, 0.5f / length);
            EXPECT_FLOAT_EQ(light->mDir.y, 1.0f / length);
            EXPECT_FLOAT_EQ(light->mDir.z, 0.2f / length);
            EXPECT_FLOAT_EQ(light->mDir.w, 0.0f);
        }
        if (unit->isKindOf(&uHemiSphereLight::DTI)) ++hemisphere;
    }
    EXPECT_EQ(infinite, 1u);
    EXPECT_EQ(hemisphere, 1u);
    viewer->finish();
    EXPECT_EQ(camera->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
}

}  // namespace
