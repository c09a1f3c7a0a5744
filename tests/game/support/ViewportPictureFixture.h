#pragma once
// Model units drawn on the headless device as the camera system draws a
// game viewport (its number and camera on the context) into a 1280 x 720
// colour target, the materials of the models found in the material files
// beside them, and the data set's sample files read from the data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/support/ModelDrawFixture.h"
#include "render/camera/sCamera.h"
#include "render/material/rMaterial.h"

class ViewportPictureFixture : public ModelDrawFixture {
protected:
    static constexpr u32 kWidth = 1280, kHeight = 720;
    static constexpr u32 kClearColour = 0xFF404040u;  // the fixture's clear, 64 a channel

    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
        mpViewTarget = makeTarget(kWidth, kHeight);
        mpViewDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                      static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    void TearDown() override {
        for (nDraw::Texture* texture : {mpViewTarget, mpViewDepth}) {
            if (texture != nullptr) texture->release();
        }
        rModel::setMaterialSource(nullptr, nullptr);
        ModelDrawFixture::TearDown();
    }
    // The bytes of a file the data set wrote under the data folder.
    static std::vector<u8> readSample(const std::string& host) {
        std::ifstream in(host, std::ios::binary);
        EXPECT_TRUE(in.good()) << host << ": build kx_data";
        return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A frame through viewport `number` of `cameras`, cleared over its
    // rectangle, in which `drawUnits(context)` draws; the picture's RGBA rows.
    template <class DrawUnits>
    std::vector<u8> drawViewport(sCamera& cameras, u32 number, const DrawUnits& drawUnits) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpViewTarget->getRenderTargetView(0), mpViewDepth->getDepthStencilView(0), 0);
        mDraw.setViewportNumber(number);
        EXPECT_TRUE(cameras.getViewport(number).setupCamera(mDraw));
        const f32 clear[4] = {kClear, kClear, kClear, 1.0f};
        mDraw.clear(0x31, clear, 1.0f, 0);
        mDraw.setMaterialSelector(12);
        mDraw.setPassMask(1);
        drawUnits(mDraw);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpViewTarget->getHandle(), 0, kWidth * 4, kHeight);
    }

    nDraw::Texture* mpViewTarget = nullptr;
    nDraw::Texture* mpViewDepth = nullptr;
};
