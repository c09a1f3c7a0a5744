#pragma once
// What the sway tests draw on: the model draw fixture with a scene of test
// winds, and readers of the context's switches and blocks.
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "core/support/FileTestSupport.h"
#include "model/support/ModelDrawFixture.h"
#include "model_fixture/SwingDataWriter.h"
#include "physics/secondary/rSwingData.h"
#include "physics/secondary/SceneTestWind.h"
#include "render/device/cDraw.h"

class SwingDrawTest : public ModelDrawFixture {
protected:
    static constexpr u32 kWindBlock = 545;
    static constexpr u32 kWindSwitch = 1288;
    static constexpr u32 kNoWinds = 1289;

    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        mpScene->mUseBVH = false;
    }
    void TearDown() override {
        for (cResource* resource : mSwingData) mpManager->release(resource);
        mWinds.clear();
        kxDelete(mpScene);
        ModelDrawFixture::TearDown();
    }
    uSoftTestWind* directionalWind(f32 amplification, f32 frequency, u32 group = 1) {
        mWinds.emplace_back(kxNew<uSoftTestWind>());
        uSoftTestWind* wind = mWinds.back().get();
        wind->mAmplification = amplification;
        wind->mFrequency = frequency;
        wind->mGroup = group;
        return wind;
    }
    // Swing data written under the models' folder and loaded through the manager.
    rSwingData* loadSwing(const std::string& name, const nModelFixture::SwingFile& file) {
        const std::vector<u8> bytes = nModelFixture::writeSwingData(file);
        const std::filesystem::path host = std::filesystem::path(mModelRoot) / (name + ".swd");
        std::filesystem::create_directories(host.parent_path());
        writeHostFile(host.string(), std::string(bytes.begin(), bytes.end()));
        const std::string path = mModelFolder + "\\" + name;
        auto* data = static_cast<rSwingData*>(mpManager->getResource(&rSwingData::DTI, path.c_str(), sResource::OPTION_SYNC));
        EXPECT_NE(data, nullptr) << name;
        if (data != nullptr) mSwingData.push_back(data);
        return data;
    }
    std::vector<f32> block(u32 slot, u32 count) const {
        std::vector<f32> out(count, -99.0f);
        if (mDraw.getSlot(slot).mpValue != nullptr) std::memcpy(out.data(), mDraw.getSlot(slot).mpValue, 4 * count);
        return out;
    }
    // Switch `slot` holds the object of number `value` (its identity word
    // keeps the number in its low 12 bits).
    bool holds(u32 slot, u32 value) const {
        const cDraw::Slot& held = mDraw.getSlot(slot);
        return held.mpValue == mDraw.getDefault(value) && (held.mWord & 0xFFFu) == (value & 0xFFFu);
    }

    struct WindDelete {
        void operator()(uSoftTestWind* wind) const { kxDelete(wind); }
    };
    sScene* mpScene = nullptr;
    std::vector<cResource*> mSwingData;
    std::vector<std::unique_ptr<uSoftTestWind, WindDelete>> mWinds;
};
