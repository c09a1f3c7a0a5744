#pragma once
// The environment maps' pictures: the primitive fixture's headless render
// system with a unit manager holding the six-walls room, a render-target
// cube resource, one recorded and executed frame at a time, read-back of
// cube faces and levels, PNGs and colour checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "fx/support/environment/RoomWalls.h"
#include "platform/gpu/SwapChain.h"
#include "render/objects/DrawTexture.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/texture/rRenderTargetTexture.h"

class EnvMapPictureFixture : public PrimitivePictureFixture {
protected:
    static constexpr u32 kCubeSide = 32;
    static constexpr u32 kCubeLevels = 6;

    // The walls' strips, both halves and every face quad in one frame.
    u32 vertexRingBytes() const override { return 4u << 20; }

    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        mpWalls = kxNew<uTestRoomWalls>();
        for (cUnit* unit : {static_cast<cUnit*>(mpWalls)}) {
            unit->setBeFlag(cUnit::BE_ALIVE);
            unit->setDraw(true);
            unit->setShown(true);
        }
        ASSERT_TRUE(mpUnits->addUnit(0, mpWalls, 0));
        mpCube.reset(kxNew<rRenderTargetTexture>());
        ASSERT_TRUE(mpCube->createTexture(rRenderTargetTexture::KIND_CUBE, kCubeSide, kCubeSide, kCubeLevels, 7, false));
    }
    void TearDown() override {
        mpCube.reset();
        mpUnits.reset();
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    // One frame in which `draw` records into the fixture's context.
    template <class Draw>
    void recordFrame(Draw draw) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mPrimitive->beginFrame();
        mItems.assign(8 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 8 * kItems);
        mDraw.setViewportNumber(0);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 1.0f);
        // Both paths' walls face the centre; culling would depend on how
        // each projection turns the winding.
        mDraw.bindDefault(464, 479);
        draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "every pass finds its program";
        // Sorted as the frame sorts them: a scene branch's fixed work comes
        // before its units' draws in recording but runs after them.
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
    }
    std::vector<u8> readFace(u32 face, u32 level) {
        const u32 side = kCubeSide >> level;
        return readBack(mpCube->getTexture()->getHandle(), face * kCubeLevels + level, side * 4, side);
    }
    static void writePicture(const std::vector<u8>& rgba, u32 side, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{side, side, rgba})) << path;
    }
    // One step below 1 of the 10-bit float channel (a 5-bit mantissa).
    static constexpr int kFloatStep = 8;
    // The texel at (x, y) within `tolerance`/255 of the colour word (bytes R, G, B).
    static void expectColour(const std::vector<u8>& rgba, u32 side, u32 x, u32 y, u32 colour, const char* what,
                             int tolerance = 2) {
        const size_t i = (size_t(y) * side + x) * 4;
        ASSERT_LT(i + 3, rgba.size()) << what;
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_NEAR(int(rgba[i + c]), int(colour >> (8 * c) & 0xFF), tolerance) << what << " channel " << c;
        }
    }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    Owned<rRenderTargetTexture> mpCube;
    uTestRoomWalls* mpWalls = nullptr;
};
