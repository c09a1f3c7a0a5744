// The layout object kinds on generated layouts, drawn through a draw helper
// on a context without a device (its log and the GUI system's ranges are
// the witnesses): polygon defaults, colours and the draw list, texture
// coordinates and tiles, scissor masks and polygon masks, texture sets and
// child animations.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjScissorMask.h"
#include "gui/object/cGUIObjTextureSet.h"
#include "gui/support/AnimationBuild.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "render/device/cDraw.h"
#include "render/texture/rTexture.h"

namespace {

using namespace nGuiLayoutFixture;

constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kWhite = 0xFFFFFFFF;

Object object(u32 id, const char* className, u32 next, u32 child, std::vector<Param> statics = {}, u32 sets = 1) {
    Object o;
    o.id = id;
    o.name = "o";
    o.className = className;
    o.next = next;
    o.child = child;
    o.statics = std::move(statics);
    o.sets.resize(sets);
    return o;
}

Layout oneAnimation(std::vector<Object> objects) {
    Layout layout;
    Animation animation;
    animation.id = 1;
    animation.name = "anime";
    animation.sequences.push_back({1, 30, "main"});
    animation.objects = std::move(objects);
    layout.animations.push_back(animation);
    return layout;
}

Param uintParam(const char* name, u32 value) {
    Param p = typedParam(name, 7);
    p.words = {value};
    return p;
}

// A built animation at its first sequence with its world matrices.
struct Started : BuiltAnimation {
    explicit Started(rGUI* layout) : BuiltAnimation(nullptr, layout, 1) {
        if (root == nullptr) return;
        root->setSequence(1);
        cGUIObject::updateWorldMatrixTree(root, KxMatrix44::identity(), true);
    }
};

// A context that only records, with a 1280 x 720 viewport.
struct LoggedDraw {
    LoggedDraw() { context.setViewport(cDraw::Rect{0, 0, 1280, 720}); }
    std::vector<nGUI::Draw::Rect> scissors() const {
        std::vector<nGUI::Draw::Rect> out;
        for (const nGUI::DrawLogEntry& e : log) {
            if (e.mKind == nGUI::DrawLogEntry::SCISSOR) out.push_back({e.mRect[0], e.mRect[1], e.mRect[2], e.mRect[3]});
        }
        return out;
    }
    cDraw context;
    nGUI::DrawLog log;
    nGUI::Draw draw{&context, false, &log};
};

std::vector<u32> drawListIds(const cGUIObjRoot* root) {
    std::vector<u32> ids;
    for (const cGUIObjRoot::DrawEntry* e = root->getDrawList(); e != nullptr && e->mKind != cGUIObjRoot::DrawEntry::END; ++e) {
        ids.push_back(e->mKind == cGUIObjRoot::DrawEntry::ENTER ? e->mpObject->mId : 1000 + e->mpObject->mId);
    }
    return ids;
}

TEST(GUIPolygonTest, ADefaultPolygonIsAnOpaqueWhiteQuadAtItsTopLeftCorner) {
    ScopedGUI<> gui;
    LoadedLayout loaded(oneAnimation({object(1, "cGUIObjRoot", NONE, 1), object(2, "cGUIObjPolygon", NONE, NONE)}));
    ASSERT_TRUE(loaded.ok);
    Started a(loaded.layout);
    ASSERT_NE(a.root, nullptr);
    cGUIObjPolygon* p = a.at<cGUIObjPolygon>(1);
    nGUI::QuadVertex q[4];
    p->buildQuad(q);
    const f32 corners[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].x, corners[i][0]);
        EXPECT_EQ(q[i].y, corners[i][1]);
        EXPECT_EQ(q[i].colour, kWhite);
    }
    EXPECT_EQ(p->getBlendState(), 1u);
    nGUI::DrawLog log;
    nGUI::Draw draw(nullptr, false, &log);
    a.root->drawTree(draw);
    EXPECT_EQ(draw.getBlendId(), nGUI::Draw::blendId(1));
    EXPECT_EQ(p->getVertexRange().getSize(), 96u) << "a four-vertex range taken at the first draw";
}

TEST(GUIPolygonTest, ARangeTheSystemCannotGiveDrawsNothingAndIsAskedForAgain) {
    ScopedGUI<> gui;
    LoadedLayout loaded(oneAnimation({object(1, "cGUIObjRoot", NONE, 1), object(2, "cGUIObjPolygon", NONE, NONE)}));
    ASSERT_TRUE(loaded.ok);
    Started a(loaded.layout);
    ASSERT_NE(a.root, nullptr);
    // Another user holds every byte of the vertex buffers.
    sGUI::Range hog;
    ASSERT_TRUE(gui->allocVertexRange(&hog, gui->getVBBlankSize()));
    nGUI::DrawLog log;
    nGUI::Draw draw(nullptr, false, &log);
    a.root->drawTree(draw);
    cGUIObjPolygon* p = a.at<cGUIObjPolygon>(1);
    EXPECT_FALSE(p->getVertexRange().isAllocated()) << "no range: nothing drawn this frame";
    gui->freeVertexRange(&hog);
    a.root->drawTree(draw);
    EXPECT_TRUE(p->getVertexRange().isAllocated()) << "asked for again at the next draw";
    EXPECT_EQ(p->getVertexRange().getSize(), 96u);
}

TEST(GUIPolygonTest, ColourSettersKeepCornersAndTransparentQuadsLeaveTheDrawList) {
    ScopedGUI<> gui;
    LoadedLayout loaded(oneAnimation({object(1, "cGUIObjRoot", NONE, 1),
                                      object(2, "cGUIObjPolygon", NONE, 2, {intParam("VertexAlpha", 0)}),
                                      object(3, "cGUIObjPolygon", NONE, NONE, {uintParam("VertexColorRT", kRed)})}));
    ASSERT_TRUE(loaded.ok);
    Started a(loaded.layout);
    ASSERT_NE(a.root, nullptr);
    nGUI::DrawLog log;
    nGUI::Draw draw(nullptr, false, &log);
    a.root->drawTree(draw);
    EXPECT_EQ(drawListIds(a.root), (std::vector<u32>{3, 1003})) << "the transparent parent is left out, its child not";
    cGUIObjPolygon* parent = a.at<cGUIObjPolygon>(1);
    parent->setVertexAlpha(128);
    a.root->drawTree(draw);
    EXPECT_EQ(drawListIds(a.root), (std::vector<u32>{2, 3, 1003, 1002}));

    cGUIObjPolygon* child = a.at<cGUIObjPolygon>(2);
    child->setPair<cGUIObjPolygon::TOP_LEFT, cGUIObjPolygon::TOP_RIGHT>(kWhite);
    EXPECT_EQ(child->getCorner<cGUIObjPolygon::TOP_RIGHT>(), kRed) << "equal to the top-left colour: no change";
    child->setReverse(true);
    nGUI::QuadVertex q[4];
    child->buildQuad(q);
    EXPECT_EQ(q[0].x, 32.0f);
    EXPECT_EQ(q[0].colour, kRed) << "the top-right corner keeps its colour when written first";
    EXPECT_EQ(q[1].x, 0.0f);
    EXPECT_EQ(q[1].colour, kWhite);
    child->setVertexRGB(0x00123456);
    EXPECT_EQ(child->getCorner<cGUIObjPolygon::TOP_RIGHT>(), 0xFF123456u) << "each corner keeps its alpha";
}

struct TextureLayout {
    TextureLayout(std::vector<Param> statics, std::string vertexBlock = {}, std::optional<std::string> extra = {},
                  const char* className = "cGUIObjTexture") {
        Layout layout = oneAnimation({object(1, "cGUIObjRoot", NONE, 1), object(2, className, NONE, NONE, std::move(statics))});
        layout.animations[0].objects[1].extra = std::move(extra);
        layout.textures.push_back(Texture{1, 0, 32, 32, {}, {}});
        layout.vertexBlock = std::move(vertexBlock);
        loaded = std::make_unique<LoadedLayout>(layout);
        texture = kxNew<rTexture>();
        texture->addState(cResource::STATE_LOADED);
        if (loaded->ok) loaded->layout->setTexture(1, texture);
    }
    ~TextureLayout() {
        if (loaded->ok) loaded->layout->setTexture(1, nullptr);
        kxDelete(texture);
    }
    std::unique_ptr<LoadedLayout> loaded;
    rTexture* texture;
};

TEST(GUITextureTest, TheSamplerChoosesHalfTexelInsetsAndTilesCutTheLastColumn) {
    ScopedGUI<> gui;
    TextureLayout t({uintParam("Texture", 1), uintParam("SamplerState", 0)});
    ASSERT_TRUE(t.loaded->ok);
    Started a(t.loaded->layout);
    ASSERT_NE(a.root, nullptr);
    cGUIObjTexture* tex = a.at<cGUIObjTexture>(1);
    ASSERT_NE(tex->getTextureEntry(), nullptr);
    nGUI::QuadVertex q[4];
    tex->buildTexturedQuad(q);
    EXPECT_EQ(q[0].u, 0.5f);
    EXPECT_EQ(q[0].v, 0.5f);
    EXPECT_EQ(q[3].u, 31.5f);
    EXPECT_EQ(q[3].v, 31.5f);
    tex->setSamplerState(2);
    tex->buildTexturedQuad(q);
    EXPECT_EQ(q[0].u, 0.0f);
    EXPECT_EQ(q[3].u, 32.0f);

    tex->setSize(KxVector2{70.0f, 32.0f});
    tex->setTiling(1);
    tex->setTiling(3);
    EXPECT_EQ(tex->getTiling(), 1u) << "Tiling 3 is ignored";
    const cGUIObjTexture::TileGrid grid = tex->tileGrid();
    ASSERT_EQ(grid.mColumns, 3u);
    ASSERT_EQ(grid.mRows, 1u);
    nGUI::QuadVertex tiles[12];
    u16 indices[16];
    tex->writeTiles(grid, tiles, indices);
    EXPECT_EQ(tiles[8].x, 64.0f);
    EXPECT_EQ(tiles[9].x, 70.0f) << "the last tile is 6 units wide";
    EXPECT_EQ(tiles[8].u, 0.0f);
    EXPECT_EQ(tiles[9].u, 6.0f) << "and shows the left 6/32 of the rectangle";
    EXPECT_EQ(tiles[4].x, 32.0f);
    EXPECT_EQ(tiles[5].u, 32.0f);
    const u16 strip[16] = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10, 11};
    EXPECT_TRUE(std::equal(indices, indices + 16, strip)) << "one strip with degenerate joins";

    nGUI::DrawLog log;
    nGUI::Draw draw(nullptr, false, &log);
    a.root->drawTree(draw);
    EXPECT_EQ(tex->getVertexRange().getSize(), 288u);
    EXPECT_EQ(tex->getIndexRange().getSize(), 32u) << "16 indices";
    tex->setSize(KxVector2{100.0f, 32.0f});
    EXPECT_FALSE(tex->getVertexRange().isAllocated()) << "a new tile count drops the ranges";
    a.root->drawTree(draw);
    EXPECT_EQ(tex->getVertexRange().getSize(), 4 * 96u);
}

TEST(GUITextureTest, ATextureSetReadsItsRectanglesAndStripOnlyInsideTheLayout) {
    ScopedGUI<> gui;
    const std::string strip = quadStrip({Quad{0, 0, 10, 10}, Quad{20, 0, 30, 10}});
    ASSERT_EQ(strip.size(), 10u * 24);
    struct Case {
        const char* what;
        std::string extra;
        u32 rects;
        bool inside;
    };
    std::string truncated = textureSetExtra(0, {{0, 0, 10, 10}});
    truncated.replace(0, 1, 1, char(200));  // 200 rectangles, one present
    for (const Case& c : {Case{"in place", textureSetExtra(0, {{0, 0, 10, 10}, {20, 0, 30, 10}}), 2, true},
                          Case{"a strip past the vertex block", textureSetExtra(1, {{0, 0, 10, 10}, {20, 0, 30, 10}}), 2, false},
                          Case{"rectangles past the data pool", truncated, 0, false}}) {
        TextureLayout t({uintParam("Texture", 1)}, strip, c.extra, "cGUIObjTextureSet");
        ASSERT_TRUE(t.loaded->ok) << c.what;
        Started a(t.loaded->layout);
        ASSERT_NE(a.root, nullptr) << c.what;
        cGUIObjTextureSet* set = a.at<cGUIObjTextureSet>(1);
        EXPECT_EQ(set->getRectCount(), c.rects) << c.what;
        EXPECT_EQ(set->isStripInside(), c.inside) << c.what;
        if (c.rects == 0) continue;
        EXPECT_TRUE(set->hitTest(KxVector3{25, 5, 0, 0}, 1.0f, nullptr)) << c.what;
        EXPECT_FALSE(set->hitTest(KxVector3{15, 5, 0, 0}, 1.0f, nullptr)) << c.what;
        nGUI::Box box;
        set->getBoundingBox(box);
        EXPECT_EQ(box[1].x, 30.0f) << c.what;
    }
}

TEST(GUIMaskTest, NestedScissorsIntersectAndPolygonMasksWidenTheScissor) {
    ScopedGUI<> gui;
    const Param size = vectorParam("Size", {100, 100, 0, 0});
    struct Case {
        const char* what;
        f32 innerX;
        nGUI::Draw::Rect inner;
    };
    for (const Case& c : {Case{"overlapping", 50, {60, 0, 110, 100}}, Case{"disjoint", 200, {0, 0, 0, 100}}}) {
        LoadedLayout loaded(oneAnimation({object(1, "cGUIObjRoot", NONE, 1),
                                          object(2, "cGUIObjScissorMask", NONE, 2, {floatParam("PosX", 10), size}),
                                          object(3, "cGUIObjScissorMask", NONE, NONE, {floatParam("PosX", c.innerX), size})}));
        ASSERT_TRUE(loaded.ok);
        Started a(loaded.layout);
        ASSERT_NE(a.root, nullptr);
        LoggedDraw d;
        a.root->drawTree(d.draw);
        const std::vector<nGUI::Draw::Rect> s = d.scissors();
        ASSERT_GE(s.size(), 2u) << c.what;
        EXPECT_EQ(s[0], (nGUI::Draw::Rect{10, 0, 110, 100})) << c.what;
        EXPECT_EQ(s[1], c.inner) << c.what;
        EXPECT_EQ(d.draw.getScissorRect(), nGUI::Draw::Rect{}) << "both restored";
    }
    LoadedLayout masked(oneAnimation({object(1, "cGUIObjRoot", NONE, 1), object(2, "cGUIObjScissorMask", NONE, 2, {size}),
                                      object(3, "cGUIObjPolygon", NONE, NONE,
                                             {floatParam("PosX", 50), uintParam("Mask", 3), vectorParam("ScissorSize", {100, 100, 0, 0})})}));
    ASSERT_TRUE(masked.ok);
    Started a(masked.layout);
    ASSERT_NE(a.root, nullptr);
    LoggedDraw d;
    a.root->drawTree(d.draw);
    const std::vector<nGUI::Draw::Rect> s = d.scissors();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[1], (nGUI::Draw::Rect{0, 0, 150, 100})) << "the union while the polygon's subtree draws";
    EXPECT_EQ(s[2], (nGUI::Draw::Rect{0, 0, 100, 100})) << "restored after it";
}

TEST(GUIChildAnimationTest, TheChildKeepsItsSequenceAndClock) {
    ScopedGUI<> gui;
    Layout layout = oneAnimation({object(1, "cGUIObjRoot", NONE, 1),
                                  object(2, "cGUIObjChildAnimationRoot", NONE, NONE, {uintParam("ChildSequenceId", 1)})});
    layout.animations[0].objects[1].extra = childRootExtra(-1, 2);
    Animation child;
    child.id = 2;
    child.name = "child";
    child.sequences = {{1, 30, "a"}, {2, 30, "b"}};
    child.objects = {object(1, "cGUIObjRoot", NONE, 1, {}, 2), object(2, "cGUIObjPolygon", NONE, NONE, {}, 2)};
    for (ParamSet& set : child.objects[1].sets) set.keyed.push_back(keyedFloat("PosX", {{0, 0.0f}, {30, 30.0f}}, 3));
    layout.animations.push_back(child);
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    Started a(loaded.layout);
    ASSERT_NE(a.root, nullptr);
    cGUIObjChildAnimationRoot* holder = a.at<cGUIObjChildAnimationRoot>(1);
    ASSERT_NE(holder->getChildRoot(), nullptr);
    cGUIObject* moving = holder->getChildRoot()->getObject(1);
    EXPECT_EQ(holder->getChildSequenceId(), 1u);
    for (int i = 0; i < 5; ++i) a.root->update(1.0f);
    EXPECT_FLOAT_EQ(moving->getFrame(), 5.0f);
    holder->setChildSequenceId(1);
    EXPECT_FLOAT_EQ(moving->getFrame(), 5.0f) << "the current sequence is not restarted";
    holder->setChildSequenceId(2);
    EXPECT_EQ(holder->getChildSequenceId(), 2u);
    EXPECT_FLOAT_EQ(moving->getFrame(), 0.0f) << "another sequence restarts the child at frame 0";

    holder->setChildAnimPlay(false);
    for (int i = 0; i < 3; ++i) a.root->update(1.0f);
    EXPECT_FLOAT_EQ(moving->getFrame(), 0.0f) << "a stopped child does not advance";
    holder->setChildFrame(12.0f, true);
    EXPECT_FLOAT_EQ(moving->getFrame(), 12.0f);
    EXPECT_FALSE(holder->isChildAnimationFinished());
    holder->setChildFrame(30.0f, true);
    EXPECT_TRUE(holder->isChildAnimationFinished());
    cGUIObject::updateWorldMatrixTree(a.root, KxMatrix44::identity(), true);
    EXPECT_TRUE(holder->hitTest(KxVector3{31, 2, 0, 0}, 1.0f, nullptr)) << "the child polygon at PosX 30";
}

TEST(GUIPolygonTest, ThreeDimensionalHitsNeedARayThatMeetsThePlane) {
    ScopedGUI<> gui;
    Layout layout = oneAnimation({object(1, "cGUIObjRoot", NONE, 1), object(2, "cGUIObjPolygon", NONE, NONE)});
    layout.flags = rGUI::FLAG_3D;
    LoadedLayout loaded(layout);
    ASSERT_TRUE(loaded.ok);
    Started a(loaded.layout);
    ASSERT_NE(a.root, nullptr);
    cGUIObjPolygon* p = a.at<cGUIObjPolygon>(1);
    const nGUI::Ray down{KxVector4{10, -10, -5, 0}, KxVector4{0, 0, 1, 0}};
    const nGUI::Ray along{KxVector4{10, -10, -5, 0}, KxVector4{1, 0, 0, 0}};
    const nGUI::Ray below{KxVector4{10, 10, -5, 0}, KxVector4{0, 0, 1, 0}};
    EXPECT_TRUE(p->hitTest(KxVector3{}, 1.0f, &down)) << "y grows upwards: the quad spans 0 to -32";
    EXPECT_FALSE(p->hitTest(KxVector3{}, 1.0f, &below));
    EXPECT_FALSE(p->hitTest(KxVector3{}, 1.0f, &along));
    EXPECT_FALSE(p->hitTest(KxVector3{10, -10, 0, 0}, 1.0f, nullptr));
}

}  // namespace
