// The graph patch unit on the headless device: its settings, nothing
// recorded without a root or with the root disabled, the priority word,
// and the patch quad's pixels: opaque black from a Filter without inputs,
// the colour of a Filter <- Color of (255, 128, 0, 255) over the whole
// target (the pictures are written).
#include "fx/screen/uGraphPatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/GraphDrawComponents.h"
#include "fx/screen/rGraphPatch.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/UniformTexture.h"
#include "texture/GraphPatchWriter.h"

namespace {

using namespace nTextureFixture;

class GraphPatchUnitTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpUnit = addUnit<uGraphPatch>();
    }
    void TearDown() override {
        mUnits.clear();
        for (rGraphPatch* patch : mPatches) sResource::getInstance()->release(patch);
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    // A loaded patch that the unit holds.
    rGraphPatch* usePatch(const GraphPatch& file) {
        std::vector<u8> bytes = writeGraphPatch(file);
        auto* patch = kxNew<rGraphPatch>();
        mPatches.push_back(patch);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(patch->load(stream));
        mpUnit->setGraphPatch(patch);
        return patch;
    }
    // The frame's items the unit recorded, and its pixels.
    std::vector<u8> drawUnit(u32& recorded) {
        return drawFrameWith([&] {
            const u32 before = mDraw.getItemCount();
            mpUnit->draw(mDraw);
            recorded = mDraw.getItemCount() - before;
        });
    }
    static bool filledWith(const std::vector<u8>& picture, u32 colour) {
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                if (pixel(picture, x, y) != colour) return false;
            }
        }
        return true;
    }

    uGraphPatch* mpUnit = nullptr;
    std::vector<rGraphPatch*> mPatches;
};

constexpr u32 kBackgroundWord = 0xFF404040u;

TEST_F(GraphPatchUnitTest, SettingsAndNothingWithoutARoot) {
    EXPECT_EQ(mpUnit->getDrawMode(), 1u);
    EXPECT_EQ(mpUnit->mPass, 12u);
    EXPECT_EQ(mpUnit->mPriority, 0u);
    KxPropertyList list;
    mpUnit->buildPropertyList(list);
    EXPECT_STREQ(list.get(s32(list.count()) - 2)->mName, "mPass");
    EXPECT_STREQ(list.get(s32(list.count()) - 1)->mName, "mPriority");
    // The patch "test" does not exist here: nothing to draw.
    u32 recorded = 99;
    EXPECT_TRUE(filledWith(drawUnit(recorded), kBackgroundWord));
    EXPECT_EQ(recorded, 0u);
    // A patch without a Filter has no root either.
    GraphPatch noFilter;
    addGraphComponent(noFilter, "Color", 1, graphColor(0xFFFFFFFFu));
    usePatch(noFilter);
    EXPECT_TRUE(filledWith(drawUnit(recorded), kBackgroundWord));
    EXPECT_EQ(recorded, 0u);
}

TEST_F(GraphPatchUnitTest, TheQuadsColourAndThePriorityWord) {
    // A Filter as created, without inputs.
    rGraphPatch* patch = usePatch(GraphPatch{});
    ASSERT_NE(patch->components().append(&nGraphComponent::Filter::DTI), nullptr);
    mpUnit->mPriority = 1;
    mpUnit->mPass = 5;
    u32 recorded = 0;
    std::vector<u8> picture = drawUnit(recorded);
    EXPECT_EQ(recorded, 1u);
    EXPECT_EQ(mDraw.getState().mSceneWord, 5u | 32u) << "priority 1 above the kept scene-target bits";
    EXPECT_EQ(mDraw.getStreamLayout(0), 0x6D5D506Bu) << "the patch quad's vertex format";
    EXPECT_EQ(mDraw.getState().mFallback, 1407826806u) << "the substituted materials' fallback";
    EXPECT_TRUE(filledWith(picture, 0xFF000000u)) << "a Filter without inputs draws opaque black";
    patch->getRoot()->mEnable = false;
    picture = drawUnit(recorded);
    EXPECT_EQ(recorded, 0u);
    EXPECT_TRUE(filledWith(picture, kBackgroundWord));

    GraphPatch coloured;
    addGraphComponent(coloured, "Filter", 1);
    addGraphComponent(coloured, "Color", 2, graphColor(0xFF0080FFu));
    addGraphEdge(coloured, 3, {1, "mInputColor", 2, "mOutput"});
    rGraphPatch* colourPatch = usePatch(coloured);
    colourPatch->getRoot()->update(1.0f);
    picture = drawUnit(recorded);
    keep(picture, "graph_patch_colour.png");
    EXPECT_TRUE(filledWith(picture, 0xFF0080FFu)) << "(255, 128, 0, 255) everywhere";
}

TEST_F(GraphPatchUnitTest, ABaseMapOnTheFunctionInputTexturesTheQuad) {
    using namespace nGraphComponent;
    rGraphPatch* patch = usePatch(GraphPatch{});
    List& list = patch->components();
    auto* filter = static_cast<Filter*>(list.append(&Filter::DTI));
    auto* map = static_cast<BaseMap*>(list.append(&BaseMap::DTI));
    auto* edge = static_cast<Edge*>(list.append(&Edge::DTI));
    ASSERT_TRUE(edge->link(filter, filter->findPort(portId("mFunction")), map, map->findPort(portId("mOutFunc"))));
    filter->mColor = 0xFF808080u;
    u32 recorded = 0;
    EXPECT_TRUE(filledWith(drawUnit(recorded), 0xFF808080u)) << "a BaseMap without a texture binds nothing";
    auto* texture = kxNew<rTexture>();
    nPictureTest::loadUniformTexture(*texture, 0x00FF00u);
    map->setBaseMap(texture);
    sResource::getInstance()->release(texture);
    const std::vector<u8> picture = drawUnit(recorded);
    keep(picture, "graph_patch_base_map.png");
    // Green 255 x 128 / 255 and the other channels 0, alpha 1 x 1.
    EXPECT_TRUE(filledWith(picture, 0xFF008000u)) << std::hex << pixel(picture, 9, 9);
    // The next frame's Filter state takes the texture off again.
    kxDelete(edge);
    EXPECT_TRUE(filledWith(drawUnit(recorded), 0xFF808080u));
}

}  // namespace
