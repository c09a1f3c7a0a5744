// The grass passes' option tables: the main pass's options by shader mode
// with the scene's lighting switch and the extra form, and the point-map
// pass's fixed options with its shadow filter by PCF type.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "grass_fixture/GrassFixture.h"
#include "render/scene/sScene.h"
#include "render/support/DrawContextFixture.h"

namespace {

struct GrassOptionDelete {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using GrassOptionOwned = std::unique_ptr<T, GrassOptionDelete>;

class GrassPassOptionTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        const f32 view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
        const f32 projection[16] = {0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, -0.0001f, 0, 0, 0, 0.5f, 1};
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
        const std::vector<uint8_t> bytes = nGrassFixture::writeGrs(nGrassFixture::generatedField({1, 1, 2, 10.0f, 5.0f, 1}));
        ASSERT_TRUE(mField.loadBytes(bytes.data(), bytes.size()));
    }
    void TearDown() override {
        // The field is the fixture's own, never taken through the resource
        // manager: a unit going must not hand it back there.
        for (auto& unit : mUnits) unit->mpGrass = nullptr;
        mUnits.clear();
        // The device objects go before the device does.
        mField.unload();
        DrawContextTest::TearDown();
    }
    uGrass& makeUnit(u32 mode, u32 drawMode) {
        mUnits.emplace_back(kxNew<uGrass>());
        uGrass& unit = *mUnits.back();
        unit.mpGrass = &mField;
        unit.setShaderMode(mode);
        unit.setDrawMode(drawMode);
        return unit;
    }
    // Options are functions without value: a binding shows only in the
    // slot's identity word, compared with an explicit binding's.
    bool boundAs(u32 option, u32 value) {
        const u32 drawn = mDraw.getSlot(option).mWord;
        mDraw.bindDefault(option, value);
        return drawn == mDraw.getSlot(option).mWord;
    }

    GrassOptionOwned<sGrass> mSystem{kxNew<sGrass>()};
    rGrass mField;
    std::vector<GrassOptionOwned<uGrass>> mUnits;
};

TEST_F(GrassPassOptionTest, TheMainPassOptionsFollowTheShaderModeTheLightingSwitchAndTheExtraForm) {
    GrassOptionOwned<sScene> scene(kxNew<sScene>());
    scene->mLightingObject = 2201;
    // The shading map's two sources: the point map's colour target and the
    // scene's lent shadow picture.
    mSystem->acquireTargets();
    nDraw::Texture* shadowTexture = mSystem->mpDepthTarget;
    scene->mpGrassShadowTexture = shadowTexture;
    struct Case {
        u32 mode;
        bool lit;
        u32 drawMode, passMask;  // extra: draw mode 0x4 or 0x100, pass neither 0x2 nor 0x10
        u32 values[8];            // 2641, 2637, 2639, 2632, 2631, 1429, 2635, texture 912 (0 none, 1 map, 2 shadow)
    };
    const Case cases[] = {
        {0, false, 0x1, 0x1, {2642, 2637, 2639, 2633, 2630, 1430, 2635, 0}},
        {0, true, 0x5, 0x1, {2642, 2637, 2639, 2633, 2630, 2335, 2636, 1}},
        {1, true, 0x101, 0x1, {2642, 2637, 2639, 2632, 2631, 2335, 2636, 1}},
        {1, false, 0x5, 0x11, {2642, 2637, 2639, 2632, 2631, 1430, 2635, 0}},
        {2, true, 0x1, 0x1, {2641, 2642, 2640, 2632, 2631, 2201, 2635, 0}},
        {2, false, 0x5, 0x1, {2641, 2642, 2640, 2632, 2631, 1429, 2636, 1}},
        {3, true, 0x5, 0x1, {2641, 2642, 2639, 2632, 2631, 2201, 2638, 2}},
        {3, false, 0x7, 0x3, {2641, 2642, 2639, 2632, 2631, 1429, 2635, 0}},
    };
    const u32 options[7] = {2641, 2637, 2639, 2632, 2631, 1429, 2635};
    for (const Case& c : cases) {
        scene->mLightingSwitch = c.lit;
        uGrass& unit = makeUnit(c.mode, c.drawMode);
        mDraw.bindDefault(1429, 1429);
        mDraw.setPassMask(c.passMask);
        unit.setupMainOptions(mDraw);
        for (u32 i = 0; i < 7; ++i)
            EXPECT_TRUE(boundAs(options[i], c.values[i])) << "mode " << c.mode << " option " << options[i];
        const nDraw::Texture* expected[3] = {nullptr, mSystem->mpTarget, shadowTexture};
        EXPECT_EQ(mDraw.getSlot(912).mpValue, expected[c.values[7]]) << "mode " << c.mode;
    }
    // The whole pass restores the lighting and mask options after drawing.
    mDraw.setPassMask(0x1);
    makeUnit(0, 0x1).draw(mDraw);
    EXPECT_TRUE(boundAs(1429, 1429));
    EXPECT_TRUE(boundAs(1427, 1427));
    scene->mpGrassShadowTexture = nullptr;
    mSystem->releaseTargets();
}

TEST_F(GrassPassOptionTest, ThePointMapPassSetsItsFixedOptionsAndTheShadowFilterByPcfType) {
    // PCF types 1-5 pick their filter; 0 and 6 leave the option as it was.
    const u32 filters[7] = {0, 1699, 1702, 2622, 2624, 2626, 0};
    for (u32 type = 0; type <= 6; ++type) {
        uGrass& unit = makeUnit(1, 0x4);
        unit.mPCFType = type;
        unit.mFixedBillboardEnable = (type & 1) != 0;
        mDraw.bindDefault(uGrass::SHADOW_FILTER_OPTION, 3010);
        const u32 before = mDraw.getSlot(uGrass::SHADOW_FILTER_OPTION).mWord;
        unit.drawPointMap(mDraw);
        if (filters[type] != 0) {
            EXPECT_TRUE(boundAs(uGrass::SHADOW_FILTER_OPTION, filters[type])) << "type " << type;
        } else {
            EXPECT_EQ(mDraw.getSlot(uGrass::SHADOW_FILTER_OPTION).mWord, before) << "type " << type;
        }
        EXPECT_TRUE(boundAs(2616, (type & 1) != 0 ? 2617 : 2616));
        EXPECT_TRUE(boundAs(1680, 1680));
        EXPECT_TRUE(boundAs(2644, 2645)) << "the map draws without the wind field";
        EXPECT_TRUE(boundAs(2601, 2603)) << "the blade kind keys the point programs";
    }
}

}  // namespace
