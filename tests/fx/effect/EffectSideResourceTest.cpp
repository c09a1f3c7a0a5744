// The side resources of effect lists ("ean", "vts", "nls"): files from the
// effect fixture writer loaded, refused, saved and made by extension.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/rNulls.h"
#include "fx/effect/rVertices.h"
#include "fx/support/EffectFileFixture.h"

namespace {

template <class T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

using EffectSideResourceTest = EffectFileTest;

TEST_F(EffectSideResourceTest, AnimationsKeepTheirBodyAndCheckEveryIndex) {
    nEffectFixture::AnimPattern grid;
    grid.frames = {nEffectFixture::AnimFrame{1, 2, 3, 4, 0.1f, 0.2f, 0.3f, 0.4f}, nEffectFixture::AnimFrame{}};
    grid.gridX = -5;
    grid.columns = 4;
    grid.cells = 8;
    grid.cellEdge = 16;
    const std::vector<uint8_t> file = nEffectFixture::writeAnim({grid}, 0xABCDEF, 7);
    rEffectAnim anim;
    ASSERT_TRUE(loadBytes(anim, file));
    EXPECT_EQ(anim.mDataSize, file.size() - 16);
    EXPECT_EQ(anim.mHeaderAttr, 0xABCDEFu);
    EXPECT_EQ(anim.mHeaderFlag, 1u);
    rEffectAnim::Pattern pattern;
    ASSERT_TRUE(anim.getPattern(0, pattern));
    EXPECT_EQ(pattern.mGridX, -5);
    EXPECT_EQ(pattern.mCells, 8u);
    EXPECT_EQ(anim.getFrameNum(0), 2u);
    rEffectAnim::Frame frame;
    ASSERT_TRUE(anim.getFrame(0, 0, frame));
    EXPECT_EQ(frame.mH, 4u);
    EXPECT_EQ(frame.mBottom, 0.4f);
    EXPECT_FALSE(anim.getFrame(0, 2, frame)) << "past the pattern's frames";
    EXPECT_FALSE(anim.getPattern(2, pattern)) << "past the body (the body holds no count)";
    EXPECT_EQ(anim.getFrameNum(0xFFFFFFFF), 0u);

    // Saving writes the flag byte as 0 or 1 and the rest as loaded.
    std::vector<uint8_t> expected = file;
    expected[15] = 1;
    EXPECT_EQ(saved(anim), expected);

    // A pattern whose frames run past the body has none.
    std::vector<uint8_t> far = file;
    put<u16>(far, 16 + 4, 0x7FFF);
    ASSERT_TRUE(loadBytes(anim, far));
    EXPECT_EQ(anim.getFrameNum(0), 0u);
    EXPECT_FALSE(anim.getFrame(0, 0, frame));

    // Refused files leave the body as it was.
    std::vector<uint8_t> headerOnly = nEffectFixture::writeAnim({});
    ASSERT_EQ(headerOnly.size(), 16u);
    std::vector<uint8_t> longer = file;
    put<u32>(longer, 8, u32(file.size()));
    std::vector<uint8_t> version = file;
    put<u32>(version, 4, 0x20120225);
    for (const std::vector<uint8_t>& bad : {headerOnly, longer, version, std::vector<uint8_t>(file.begin(), file.begin() + 12)}) {
        EXPECT_FALSE(loadBytes(anim, bad));
        EXPECT_EQ(anim.mDataSize, far.size() - 16);
    }
    anim.unload();
    EXPECT_EQ(anim.mpData, nullptr);
    bool ok = true;
    saved(anim, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(EffectSideResourceTest, VertexListsTrustNoCountBeyondTheirBody) {
    rVertices vertices;
    KxPropertyList properties;
    vertices.buildPropertyList(properties);
    EXPECT_EQ(properties.findByName("mResourceSize")->getU32(), 192u) << "empty";
    const std::vector<uint8_t> file = nEffectFixture::writeVertices({{1, 2, 3, 1}, {4, 5, 6, 1}});
    ASSERT_TRUE(loadBytes(vertices, file));
    EXPECT_EQ(properties.findByName("mVertexNum")->getU32(), 2u);
    EXPECT_EQ(properties.findByName("mResourceSize")->getU32(), 32u + 192u);
    EXPECT_EQ(vertices.getVertex(1)[2], 6.0f);
    EXPECT_EQ(vertices.getVertex(2), nullptr);
    EXPECT_EQ(saved(vertices), file);

    std::vector<uint8_t> emptyBody = nEffectFixture::writeVertices({});
    std::vector<uint8_t> tooMany = nEffectFixture::writeVertices({{0, 0, 0, 0}}, 2u);
    std::vector<uint8_t> longer = file;
    put<u32>(longer, 8, 48);
    for (const std::vector<uint8_t>& bad : {emptyBody, tooMany, longer}) {
        EXPECT_FALSE(loadBytes(vertices, bad));
        EXPECT_EQ(vertices.getVertexNum(), 2u) << "unchanged";
        EXPECT_EQ(vertices.mDataSize, 32u);
    }
    vertices.unload();
    EXPECT_EQ(vertices.getVertexNum(), 0u);
    EXPECT_EQ(vertices.getAttr(), rVertices::ATTR);
}

TEST_F(EffectSideResourceTest, NullRecordsLoadSaveAndRefuseShortReads) {
    rNulls nulls;
    EXPECT_EQ(nulls.mType, 1u);
    EXPECT_EQ(nulls.getAttr(), rNulls::ATTR);
    const std::vector<uint8_t> two = nEffectFixture::writeNulls(2, 9);
    ASSERT_TRUE(loadBytes(nulls, two));
    EXPECT_EQ(nulls.NullsCount, 2u);
    EXPECT_EQ(nulls.mType, 9u);
    EXPECT_EQ(nulls.mpData[240], 1u);
    EXPECT_EQ(saved(nulls), two);

    std::vector<uint8_t> shortRecords(two.begin(), two.end() - 1);
    for (const std::vector<uint8_t>& bad : {shortRecords, nEffectFixture::writeNulls(1, 9, 4),
                                            std::vector<uint8_t>(two.begin(), two.begin() + 8)}) {
        EXPECT_FALSE(loadBytes(nulls, bad));
        EXPECT_EQ(nulls.NullsCount, 2u) << "the previous records stay";
        EXPECT_EQ(nulls.mpData[479], 1u);
    }

    const std::vector<uint8_t> none = nEffectFixture::writeNulls(0, 3);
    ASSERT_TRUE(loadBytes(nulls, none));
    EXPECT_EQ(nulls.NullsCount, 0u);
    EXPECT_EQ(saved(nulls), none) << "only the 12-byte header";
    EXPECT_EQ(none.size(), 12u);
}

TEST_F(EffectSideResourceTest, TheManagerMakesEachByItsExtension) {
    writeData("efx\\points.vts", nEffectFixture::writeVertices({{0, 0, 0, 1}}));
    writeData("efx\\marks.nls", nEffectFixture::writeNulls(1, 2));
    writeData("efx\\list.efl", nEffectFixture::writeList(nEffectFixture::List{}));
    const struct {
        const char* file;
        const KxDTI* record;
    } cases[] = {{"efx\\pattern.ean", &rEffectAnim::DTI},
                 {"efx\\points.vts", &rVertices::DTI},
                 {"efx\\marks.nls", &rNulls::DTI},
                 {"efx\\shape.efs", &rEffectStrip::DTI},
                 {"efx\\list.efl", &rEffectList::DTI}};
    for (const auto& c : cases) {
        const std::string full = std::string(mpManager->getNativePath()) + "\\" + c.file;
        cResource* resource = mpManager->getResourceFromFile(full.c_str(), nullptr, sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr) << c.file;
        EXPECT_EQ(resource->getDTI(), c.record) << c.file;
        mpManager->release(resource);
    }
}

}  // namespace
