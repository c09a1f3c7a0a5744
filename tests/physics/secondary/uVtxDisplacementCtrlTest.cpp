// The vertex displacement controller: its defaults and properties, the
// lookup textures it makes (only for loaded single-float targets), and the
// curves it bakes into the render target, read back from the headless device.
#include "physics/secondary/uVtxDisplacementCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "model/support/ModelDrawFixture.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

class VtxDisplacementTest : public ModelDrawFixture {
protected:
    void TearDown() override {
        for (uVtxDisplacementCtrl* unit : mControllers) kxDelete(unit);
        for (rRenderTargetTexture* target : mTargets) kxDelete(target);
        ModelDrawFixture::TearDown();
    }
    rRenderTargetTexture* target(u32 width, u32 height, u32 format = uVtxDisplacementCtrl::FORMAT_R32F) {
        auto* resource = kxNew<rRenderTargetTexture>();
        mTargets.push_back(resource);
        EXPECT_TRUE(resource->createTexture(rRenderTargetTexture::KIND_PLAIN, width, height, 1, format, false));
        return resource;
    }
    uVtxDisplacementCtrl* controller(rRenderTargetTexture* resource) {
        auto* unit = static_cast<uVtxDisplacementCtrl*>(KxObject::DTI.findByName("uVtxDisplacementCtrl")->newInstance());
        mControllers.push_back(unit);
        unit->setRTTexture(resource);
        return unit;
    }
    // One frame with the controller's draw; the target's rows read back.
    std::vector<f32> drawFrame(uVtxDisplacementCtrl* unit, u32 width, u32 height) {
        beginFrame();
        unit->draw(mDraw);
        endFrame();
        return floats(unit->getRTTexture()->getTexture(), width, height);
    }
    std::vector<f32> floats(nDraw::Texture* texture, u32 width, u32 height) {
        const std::vector<u8> bytes = readBack(texture->getHandle(), 0, width * 4, height);
        std::vector<f32> out(size_t(width) * height);
        std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), out.size() * 4));
        return out;
    }

    std::vector<uVtxDisplacementCtrl*> mControllers;
    std::vector<rRenderTargetTexture*> mTargets;
};

TEST_F(VtxDisplacementTest, DefaultsAndProperties) {
    uVtxDisplacementCtrl* unit = controller(nullptr);
    EXPECT_EQ(unit->getDrawMode(), 1u);
    for (const KxHermiteCurve* curve : {&unit->mCurve, &unit->mCurve2}) {
        EXPECT_EQ(curve->key[0], 0.0f);
        EXPECT_EQ(curve->value[0], 0.0f);
        for (u32 k = 1; k < 8; ++k) {
            EXPECT_EQ(curve->key[k], 1.0f);
            EXPECT_EQ(curve->value[k], 1.0f);
        }
    }
    KxPropertyList list;
    unit->buildPropertyList(list);
    EXPECT_STREQ(list.get(0)->mName, "mpRTTexture");
    EXPECT_STREQ(list.get(1)->mName, "mCurve");
    EXPECT_STREQ(list.get(2)->mName, "mCurve2");
    EXPECT_EQ(list.get(1)->getType(), KX_PROP_TYPE_HERMITECURVE);
    EXPECT_EQ(list.get(1)->mAttr & 0x8000000u, 0x8000000u);
}

TEST_F(VtxDisplacementTest, LookupTexturesOnlyForLoadedSingleFloatTargets) {
    uVtxDisplacementCtrl* unit = controller(target(16, 4));
    for (u32 parity : {0u, 1u}) {
        ASSERT_NE(unit->getCurveTexture(parity), nullptr);
        EXPECT_EQ(unit->getCurveTexture(parity)->getWidth(), 16u);
        EXPECT_EQ(unit->getCurveTexture(parity)->getHeight(), 4u);
        EXPECT_EQ(unit->getCurveTexture(parity)->getFormat(), uVtxDisplacementCtrl::FORMAT_R32F);
    }
    EXPECT_NE(unit->getCurveTexture(0), unit->getCurveTexture(1));
    // The same target again keeps one reference and makes the textures anew.
    rRenderTargetTexture* held = unit->getRTTexture();
    const s32 references = held->getRefCount();
    unit->setRTTexture(held);
    EXPECT_EQ(held->getRefCount(), references);
    ASSERT_NE(unit->getCurveTexture(0), nullptr);
    // Null and back: made again with the new target's size.
    unit->setRTTexture(nullptr);
    EXPECT_EQ(unit->getCurveTexture(0), nullptr);
    unit->setRTTexture(target(8, 1));
    ASSERT_NE(unit->getCurveTexture(1), nullptr);
    EXPECT_EQ(unit->getCurveTexture(1)->getWidth(), 8u);
    // Four bytes a texel of another format would overrun its rows: none.
    uVtxDisplacementCtrl* rgba = controller(target(8, 1, 7));
    EXPECT_EQ(rgba->getCurveTexture(0), nullptr);
    beginFrame();
    const u32 before = mDraw.getItemCount();
    rgba->draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), before) << "nothing drawn";
    endFrame();
    // A target not loaded yet gets its textures at the first draw that finds one.
    auto* unloaded = kxNew<rRenderTargetTexture>();
    mTargets.push_back(unloaded);
    uVtxDisplacementCtrl* waiting = controller(unloaded);
    EXPECT_EQ(waiting->getCurveTexture(0), nullptr);
    ASSERT_TRUE(unloaded->createTexture(rRenderTargetTexture::KIND_PLAIN, 4, 1, 1, uVtxDisplacementCtrl::FORMAT_R32F, false));
    beginFrame();
    waiting->draw(mDraw);
    endFrame();
    EXPECT_NE(waiting->getCurveTexture(0), nullptr);
}

TEST_F(VtxDisplacementTest, TheCurvesReachTheTargetExactly) {
    // The default ramp into 256 x 1: texel i = i / 255.
    uVtxDisplacementCtrl* ramp = controller(target(256, 1));
    const std::vector<f32> row = drawFrame(ramp, 256, 1);
    for (u32 i = 0; i < 256; ++i) EXPECT_NEAR(row[i], f32(i) / 255.0f, 1e-6f) << i;
    // 256 x 4: mCurve in row 0, mCurve2 in row 3, as the curve evaluates them.
    uVtxDisplacementCtrl* both = controller(target(256, 4));
    both->mCurve.key[1] = 0.5f;
    both->mCurve.value[1] = 0.8f;
    both->mCurve2.value[0] = 0.25f;
    both->mCurve2.value[1] = 0.0f;
    const std::vector<f32> rows = drawFrame(both, 256, 4);
    for (u32 i = 0; i < 256; ++i) {
        const f32 x = f32(i) / 255.0f;
        EXPECT_EQ(rows[i], both->mCurve.evaluate(x)) << i;
        EXPECT_EQ(rows[3 * 256 + i], both->mCurve2.evaluate(x)) << i;
    }
}

TEST_F(VtxDisplacementTest, RowThreeOnlyForFourRowsAndOneTexelTakesTheFirstKey) {
    for (u32 height : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(height);
        uVtxDisplacementCtrl* unit = controller(target(4, height));
        unit->mCurve2.value[0] = 0.5f;
        std::vector<f32> row0(4), row3(4, -1.0f);
        unit->evaluateRows(4, height == 4, row0.data(), row3.data());
        EXPECT_EQ(row0[3], 1.0f);
        EXPECT_EQ(row3[0], height == 4 ? 0.5f : -1.0f);
    }
    uVtxDisplacementCtrl* one = controller(nullptr);
    one->mCurve.value[0] = 0.375f;
    f32 texel = -1.0f;
    one->evaluateRows(1, false, &texel, nullptr);
    EXPECT_EQ(texel, 0.375f) << "0 / 0 evaluates to the first key's value";
}

TEST_F(VtxDisplacementTest, ConsecutiveFramesWriteTheTwoLookupTexturesInTurn) {
    uVtxDisplacementCtrl* unit = controller(target(8, 1));
    unit->mCurve.value[0] = 0.25f;
    drawFrame(unit, 8, 1);
    unit->mCurve.value[0] = 0.75f;
    const std::vector<f32> shown = drawFrame(unit, 8, 1);
    EXPECT_EQ(shown[0], 0.75f) << "the target shows the frame being drawn";
    const f32 a = floats(unit->getCurveTexture(0), 8, 1)[0];
    const f32 b = floats(unit->getCurveTexture(1), 8, 1)[0];
    EXPECT_EQ(std::min(a, b), 0.25f) << "the previous frame's texture is left alone";
    EXPECT_EQ(std::max(a, b), 0.75f);
}

}  // namespace
