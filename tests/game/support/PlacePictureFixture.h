#pragma once
// A sample place's schedule drawn on the headless device: the stage
// writer's schedule bytes load into the resource manager as a scheduler at
// the place's path, the game's unit manager runs the units the VX layout
// scheduler makes, and the teardown retires them. Frames through the
// primitive picture fixture, on a render system built with the sRGB switch
// off, as the main system's is: the shader system takes the switch from it,
// so the data folder's textures, written for that switch, load.
#include <gtest/gtest.h>

#include <vector>

#include "app/resource/cResource.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "game/unit/sAppUnit.h"
#include "render/support/PrimitivePictureFixture.h"

class PlacePictureFixture : public PrimitivePictureFixture {
protected:
    // After SetUp: `schedule` loaded as the scheduler resource at `path`.
    void openPlace(std::vector<u8> schedule, const char* path) {
        mpUnits = kxNew<sAppUnit>();
        mSchedule = std::move(schedule);
        mpSchedule = mpManager->createEntry(&rScheduler::DTI, path, 0, 0);
        ASSERT_NE(mpSchedule, nullptr);
        KxMemoryStream stream;
        stream.attach(mSchedule.data(), u32(mSchedule.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpSchedule->load(stream) && mpSchedule->postLoad());
        mpSchedule->addState(cResource::STATE_LOADED);
    }
    void TearDown() override {
        if (mpScheduler != nullptr) mpScheduler->requestDelete();
        if (mpUnits != nullptr) {
            step(3);
            kxDelete(mpUnits);
        }
        if (mpSchedule != nullptr) mpManager->release(mpSchedule);
        PrimitivePictureFixture::TearDown();
    }
    u32 renderFlags() const override { return kFlags | sRender::FLAG_NO_SRGB; }
    void step(u32 frames) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }

    sAppUnit* mpUnits = nullptr;
    std::vector<u8> mSchedule;
    cResource* mpSchedule = nullptr;
    uScheduler* mpScheduler = nullptr;
};
