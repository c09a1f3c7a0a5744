// The title layer: the parameter classes made by name, the title area that
// plays its schedule and moves on to the viewer once, and the viewer's lit
// free-camera view.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/area/sArea.h"
#include "app/program/aViewer.h"
#include "app/resource/ResourceTestClasses.h"
#include "app/support/ScheduleFile.h"
#include "app/title/ZelClasses.h"
#include "app/title/aTitle.h"
#include "app/unit/sUnit.h"
#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uLight.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

template <class T>
struct Deleter {
    void operator()(T* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter<T>>;

TEST(ZelClassesTest, TheDivideOperationMadeByNameStartsAtOneOverOne) {
    KxDTI* record = KxObject::DTI.findByName("zel::interpolate::operation::divide");
    ASSERT_NE(record, nullptr);
    Owned<KxObject> divide(record->newInstance());
    ASSERT_NE(divide, nullptr);
    KxPropertyList list;
    divide->buildPropertyList(list);
    const std::pair<const char*, f32> values[] = {{"mStart", 1.0f}, {"mEnd", 1.0f}, {"mTimer", 0.0f}};
    for (const auto& [name, value] : values) {
        const KxProperty* property = list.find(KX_PROP_TYPE_F32, name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_FLOAT_EQ(property->getF32(), value) << name;
    }
}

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

TEST_F(TitleLayerTest, AMissingTitleArchiveKeepsTheTitlePreparing) {
    Owned<aTitle> title(kxNew<aTitle>());
    for (u32 attempt = 0; attempt < 5; ++attempt) {
        EXPECT_FALSE(title->prepare()) << attempt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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
            EXPECT_FLOAT_EQ(light->mDir.x, 0.5f);
            EXPECT_FLOAT_EQ(light->mDir.y, 1.0f);
            EXPECT_FLOAT_EQ(light->mDir.z, 0.2f);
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
