// Font filters writing into memory of their own: quads and indices per
// glyph batch by Border type, the copies' offsets, depths, colours and
// texture rectangles, the Shadow's offset from the sine table, the flip of
// 3D texts, the texture filters' line values, and filters made as file
// objects of a layout.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "gui/draw/GUIDraw.h"
#include "gui/filter/cGUIFontFilter.h"
#include "gui/support/LayoutLoad.h"
#include "gui/support/TextTestSupport.h"

namespace {

// File-object values that are plain words.
std::vector<nGuiLayoutFixture::FileValue> words(std::initializer_list<u32> list) {
    std::vector<nGuiLayoutFixture::FileValue> values;
    for (u32 word : list) values.push_back({word, std::nullopt, std::nullopt});
    return values;
}

using nGUI::MTag;
namespace Item = nGUI::DrawItem;

struct Vertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};

// One batch of `glyphs` glyph nodes of 'A' side by side, and the memory a
// pass writes into.
class FilterPass {
public:
    FilterPass(rGUIFont* font, u32 glyphs) : mVertices(8 * 4 * glyphs), mIndices(8 * 6 * glyphs) {
        mBatch.mKind = Item::KIND_BATCH;
        mBatch.setPointer(0, font->getTexture(0));
        Item::glyphCount(&mBatch) = glyphs;
        for (u32 i = 0; i < glyphs; ++i) {
            MTag node{};
            node.mKind = cGUIMessageAnalyzer::KIND_CHAR | cGUIMessageAnalyzer::TAG_ADVANCE;
            node.setPointer(2, font->findGlyph('A'));
            node.setFloat(4, 10.0f + 20.0f * f32(i));
            node.setFloat(5, 30.0f);
            node.setFloat(6, 12.0f);
            node.setFloat(7, 16.0f);
            mNodes.push_back(node);
        }
        context.mpFont = font;
        context.mDepth = 8;
        context.mpDrawList = &mBatch;
        context.mpVertices = reinterpret_cast<u8*>(mVertices.data());
        context.mpIndices = mIndices.data();
    }
    // Sizes the batch, writes every glyph and the indices.
    void run(cGUIFontFilter& filter) {
        filter.countBatch(&mBatch);
        Item::glyphCount(&mBatch) = Item::vertexCount(&mBatch) = 0;
        for (const MTag& node : mNodes) filter.writeGlyph(context, &node);
        filter.writeIndices(context, &mBatch);
    }
    MTag& batch() { return mBatch; }
    const Vertex& vertex(u32 i) const { return mVertices[i]; }
    const std::vector<u16>& indices() const { return mIndices; }

    nGUI::GlyphContext context;

private:
    MTag mBatch{};
    std::vector<MTag> mNodes;
    std::vector<Vertex> mVertices;
    std::vector<u16> mIndices;
};

class FontFilterTest : public ::testing::Test {
protected:
    ScopedGUI<TextTestGUI> mGui{kTextGUISettings};
    LoadedResource<rGUIFont> mFont{nGuiTextFixture::writeGfd(layoutFont())};
};

TEST_F(FontFilterTest, BorderTypesSizeTheirBatchesAndWriteTheirCopies) {
    ASSERT_TRUE(mFont.ok);
    struct Case {
        u32 type, quads;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{2, 8}, Case{3, 8}, Case{5, 0}}) {
        SCOPED_TRACE(c.type);
        cGUIFontFilterBorder border;
        border.setType(c.type);
        EXPECT_EQ(border.getQuadsPerGlyph(), c.quads);
        FilterPass pass(mFont.resource, 3);
        const u32 n = c.quads * 3;
        EXPECT_EQ(border.countBatch(&pass.batch()), n != 0 ? 6 * n - 2 : 0) << "no quads, no indices (not a wrap)";
        EXPECT_EQ(Item::vertexCount(&pass.batch()), 4 * n);
        pass.run(border);
        EXPECT_EQ(Item::glyphCount(&pass.batch()), 3u) << "a glyph counts even without quads";
        EXPECT_EQ(Item::vertexCount(&pass.batch()), 4 * n);
        EXPECT_EQ(Item::indexCount(&pass.batch()), n != 0 ? 6 * n - 2 : 0);
    }
    // Type 3 over three glyphs: 24 quads, 96 vertices, 142 indices in one strip.
    cGUIFontFilterBorder circle;
    circle.setType(3);
    FilterPass pass(mFont.resource, 3);
    pass.run(circle);
    EXPECT_EQ(Item::vertexCount(&pass.batch()), 96u);
    EXPECT_EQ(Item::indexCount(&pass.batch()), 142u);
    const std::vector<u16>& ix = pass.indices();
    const std::vector<u16> head{0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8};
    EXPECT_EQ(std::vector<u16>(ix.begin(), ix.begin() + 12), head);
    EXPECT_EQ(ix[141], 95u);
    // Copies of the first glyph on the circle, one depth step each.
    const f32 k = 0.70710677f;
    EXPECT_FLOAT_EQ(pass.vertex(0).x, 10.0f - 1.0f);
    EXPECT_FLOAT_EQ(pass.vertex(4).x, 10.0f - k);
    EXPECT_FLOAT_EQ(pass.vertex(4).y, 30.0f - k);
    EXPECT_FLOAT_EQ(pass.vertex(8).y, 30.0f - 1.0f);
    EXPECT_EQ(pass.vertex(0).z, 8.0f);
    EXPECT_EQ(pass.vertex(28).z, 1.0f);
}

TEST_F(FontFilterTest, BorderType0StretchesAndANegativeDistanceMovesTheOtherWay) {
    ASSERT_TRUE(mFont.ok);
    cGUIFontFilterBorder border;
    border.setType(0);
    border.setDistance(2);
    FilterPass stretched(mFont.resource, 1);
    stretched.run(border);
    // (x - d, y - d)-(x + w, y + h), then (x, y - d)-(x + w + d, y + h).
    EXPECT_EQ(stretched.vertex(0).x, 8.0f);
    EXPECT_EQ(stretched.vertex(0).y, 28.0f);
    EXPECT_EQ(stretched.vertex(3).x, 22.0f);
    EXPECT_EQ(stretched.vertex(3).y, 46.0f);
    EXPECT_EQ(stretched.vertex(7).x, 24.0f);
    EXPECT_EQ(stretched.vertex(4).y, 28.0f);

    border.setType(1);
    border.setDistance(-3);
    EXPECT_EQ(border.getDistance(), -3);
    FilterPass moved(mFont.resource, 1);
    moved.run(border);
    EXPECT_EQ(moved.vertex(0).x, 13.0f) << "offset (-d, -d) with d = -3";
    EXPECT_EQ(moved.vertex(0).y, 33.0f);
}

TEST_F(FontFilterTest, ColoursTexturesAndTheFlip) {
    ASSERT_TRUE(mFont.ok);
    cGUIFontFilterShadow shadow;
    shadow.setColor(0xFF102030);
    FilterPass pass(mFont.resource, 2);
    pass.context.mTextColor = 0x80FFFFFF;
    pass.run(shadow);
    EXPECT_EQ(pass.vertex(0).colour, 0x80102030u) << "alpha 255 under a text alpha of 128";
    // The font has IsInsertSpace set: the glyph's whole rectangle.
    const rGUIFont::Glyph* glyph = mFont->findGlyph('A');
    ASSERT_TRUE(mFont->getIsInsertSpace());
    EXPECT_EQ(pass.vertex(0).u, f32(glyph->getX()));
    EXPECT_EQ(pass.vertex(3).v, f32(glyph->getY()) + glyph->Height);
    mFont->setIsInsertSpace(false);
    FilterPass inset(mFont.resource, 1);
    inset.run(shadow);
    EXPECT_EQ(inset.vertex(0).u, f32(glyph->getX()) + 0.5f) << "else half a texel in on each side";
    EXPECT_EQ(inset.vertex(3).v, f32(glyph->getY()) + glyph->Height - 0.5f);
    mFont->setIsInsertSpace(true);

    FilterPass flipped(mFont.resource, 2);
    flipped.context.mFlip = true;
    flipped.run(shadow);
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(flipped.vertex(i).y, -pass.vertex(i).y) << i;
}

TEST_F(FontFilterTest, ShadowOffsetsFollowTheSineTable) {
    struct Case {
        u32 distance, rotation;
        f32 x, y;
    };
    for (const Case c : {Case{5, 90, 0, 5}, Case{5, 0, 5, 0}, Case{4, 180, -4, 0}}) {
        cGUIFontFilterShadow shadow;
        shadow.setDistance(c.distance);
        shadow.setRotation(c.rotation);
        EXPECT_NEAR(shadow.getOffsetX(), c.x, 1e-3) << c.rotation;
        EXPECT_NEAR(shadow.getOffsetY(), c.y, 1e-3) << c.rotation;
    }
    cGUIFontFilterShadow fresh;
    EXPECT_NEAR(fresh.getOffsetX(), 5.0f * 0.70710677f, 1e-2) << "Distance 5 and Rotation 45 by default";
}

TEST_F(FontFilterTest, TextureFiltersNeedATextureAndFillLineValues) {
    cGUIFontFilterGradationOverlay overlay;
    cGUIFontFilterTextureBlend blend;
    EXPECT_FALSE(overlay.isEnabled());
    EXPECT_TRUE(overlay.skipsIcon(0, 5));
    EXPECT_TRUE(blend.usesLineItems(0, 22));
    EXPECT_EQ(blend.getType(), 1u);
    cGUIFontFilterBorder border;
    EXPECT_TRUE(border.isEnabled());
    EXPECT_FALSE(border.usesLineItems(0, 22));

    MTag line{};
    line.mKind = cGUIMessageAnalyzer::KIND_LINE;
    line.setFloat(1, 0.0f);  // a height of 0 counts as 1
    line.setFloat(3, 24.0f);
    MTag item{};
    item.mKind = Item::KIND_LINE;
    item.setPointer(0, &line);
    nGUI::GlyphContext context;
    context.mFlip = true;
    overlay.setupLine(context, &item);
    EXPECT_EQ(Item::lineValue(&item, 2), -24.0f);
    EXPECT_EQ(Item::lineValue(&item, 3), -1.0f);
    EXPECT_EQ(item.getPayload(), nullptr) << "a line item carries no payload";

    line.setFloat(1, 18.0f);
    blend.setType(0);
    blend.setupLine(context, &item);
    EXPECT_EQ(Item::lineValue(&item, 1), -18.0f);

    nGUI::DrawLog log;
    nGUI::Draw draw(nullptr, false, &log);
    blend.applyLine(draw, &item);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().mId, nGUI::DrawId::FILTER_BLOCK);
    EXPECT_EQ(log.back().mWords[0], 2.0f);
    EXPECT_EQ(log.back().mWords[5], -18.0f);
    log.clear();
    blend.setType(7);
    blend.applyLine(draw, &item);
    EXPECT_TRUE(log.empty()) << "other types leave the block unwritten";
}

TEST_F(FontFilterTest, FiltersAreFileObjectsOfALayout) {
    nGuiLayoutFixture::Layout layout;
    layout.fileObjects = {{"cGUIFontFilterBorder", 3, words({2, u32(-4), 0xFF0000FF})},
                          {"cGUIFontFilterShadow", 4, words({6, 0, 0x80000000})}};
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    auto* border = static_cast<cGUIFontFilterBorder*>(loaded->findFileObject(3));
    ASSERT_NE(border, nullptr);
    ASSERT_TRUE(border->isKindOf(&cGUIFontFilterBorder::DTI));
    EXPECT_EQ(border->getType(), 2u);
    EXPECT_EQ(border->getDistance(), -4);
    EXPECT_EQ(border->getColor(), 0xFF0000FFu);
    auto* shadow = static_cast<cGUIFontFilterShadow*>(loaded->findFileObject(4));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getDistance(), 6u);
    EXPECT_NEAR(shadow->getOffsetX(), 6.0f, 1e-3) << "the offset follows the loaded values";
}

}  // namespace
