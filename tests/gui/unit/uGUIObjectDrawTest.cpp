// An animation instance playing a generated 640 x 360 layout, drawn
// headless at 1280 x 720 with the programs the build writes: a background
// polygon, a coloured polygon, a textured quad and a tiled quad on a
// generated "tex" page, a texture set from the layout's vertex block and a
// child animation. The read-back picture is compared with a picture painted
// from the layout's rectangles (times the resolution-adjust factor 2), then
// again after a sequence switch; both are written as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUI.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

using namespace nGuiLayoutFixture;

// Colours as the GUI vertex and the read-back hold them: bytes R, G, B, A.
constexpr u32 kGrey = 0xFF202020;
constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kGreen = 0xFF00FF00;
constexpr u32 kBlue = 0xFFFF0000;
constexpr u32 kYellow = 0xFF00FFFF;
constexpr u32 kMagenta = 0xFFFF00FF;
constexpr u32 kCyan = 0xFFFFFF00;

constexpr u32 kLayoutWidth = 640, kLayoutHeight = 360;
constexpr u32 kWidth = 1280, kHeight = 720;
constexpr f32 kFactor = 2.0f;  // resolution adjust 2: screen / layout

// The texture page: 64 x 32 texels; columns 0-15 red, 16-31 green, 32-63 blue.
constexpr u32 kPageWidth = 64, kPageHeight = 32;
u32 pageTexel(u32 x) { return x < 16 ? kRed : x < 32 ? kGreen : kBlue; }
u8 pageByte(uint64_t index) {
    const u32 texel = pageTexel(u32(index / 4 % kPageWidth));
    return u8(texel >> (8 * (index % 4)));
}

Param uintParam(const char* name, u32 value) {
    Param p = typedParam(name, 7);
    p.words = {value};
    return p;
}

Object object(u32 id, const char* className, u32 next, u32 child, std::vector<Param> statics) {
    Object o;
    o.id = id;
    o.name = "o";
    o.className = className;
    o.next = next;
    o.child = child;
    o.statics = std::move(statics);
    o.sets.resize(2);
    return o;
}

// Where the layout puts things (layout units).
struct Placed {
    f32 x, y, w, h;
};
constexpr Placed kPolygon[2] = {{10, 10, 40, 30}, {60, 10, 40, 30}};  // per sequence
constexpr Placed kTextured{10, 60, 32, 32};
constexpr Placed kTiled{100, 60, 70, 32};
constexpr Placed kSet[2] = {{200, 10, 30, 30}, {240, 10, 30, 30}};
constexpr Placed kChild{300, 100, 20, 20};  // the child root's position, the child polygon's size

// Animation 1: root; background, polygon, (when textured: textured quad,
// tiled quad, texture set,) and a child root playing animation 2 of the
// same layout. Sequence 2 moves and recolours the polygon, shows the page's
// blue part on the textured quad and switches the child to its sequence 2.
Layout sceneLayout(bool textured) {
    Layout layout;
    layout.width = kLayoutWidth;
    layout.height = kLayoutHeight;
    layout.textures = {Texture{1, 0, f32(kPageWidth), f32(kPageHeight), {}, {}}};

    Animation main;
    main.id = 1;
    main.name = "scene";
    main.sequences = {{1, 30, "first"}, {2, 30, "second"}};
    const auto size = [](const Placed& p) { return vectorParam("Size", {p.w, p.h, 0, 0}); };
    const auto at = [](const Placed& p) { return std::vector<Param>{floatParam("PosX", p.x), floatParam("PosY", p.y)}; };
    std::vector<Object> objects;
    objects.push_back(object(1, "cGUIObjRoot", NONE, 1, {}));
    objects.push_back(
        object(2, "cGUIObjPolygon", NONE, NONE, {size({0, 0, f32(kLayoutWidth), f32(kLayoutHeight)}), uintParam("VertexColor", kGrey)}));
    Object polygon = object(3, "cGUIObjPolygon", NONE, NONE, {size(kPolygon[0])});
    polygon.sets[0].statics = at(kPolygon[0]);
    polygon.sets[0].statics.push_back(uintParam("VertexColor", kMagenta));
    polygon.sets[1].statics = at(kPolygon[1]);
    polygon.sets[1].statics.push_back(uintParam("VertexColor", kCyan));
    objects.push_back(polygon);
    if (textured) {
        std::vector<Param> quad = at(kTextured);
        for (Param p : {size(kTextured), uintParam("Texture", 1), uintParam("SamplerState", 2)}) quad.push_back(p);
        Object texturedObject = object(4, "cGUIObjTexture", NONE, NONE, quad);
        texturedObject.sets[0].statics = {vectorParam("mTextureRect", {0, 0, 32, 32})};
        texturedObject.sets[1].statics = {vectorParam("mTextureRect", {32, 0, 64, 32})};
        objects.push_back(texturedObject);
        std::vector<Param> tiled = at(kTiled);
        for (Param p : {size(kTiled), uintParam("Texture", 1), uintParam("SamplerState", 2), uintParam("Tiling", 1),
                        vectorParam("mTextureRect", {0, 0, 32, 32})}) {
            tiled.push_back(p);
        }
        objects.push_back(object(5, "cGUIObjTexture", NONE, NONE, tiled));
        Object set = object(6, "cGUIObjTextureSet", NONE, NONE, {uintParam("Texture", 1), uintParam("SamplerState", 2)});
        set.extra = textureSetExtra(0, {{kSet[0].x, kSet[0].y, kSet[0].x + kSet[0].w, kSet[0].y + kSet[0].h},
                                        {kSet[1].x, kSet[1].y, kSet[1].x + kSet[1].w, kSet[1].y + kSet[1].h}});
        objects.push_back(set);
    }
    Object childRoot = object(7, "cGUIObjChildAnimationRoot", NONE, NONE, at(kChild));
    Param play = typedParam("ChildAnimPlay", 3);
    play.bools = {1};
    childRoot.statics.push_back(play);
    childRoot.sets[0].statics = {uintParam("ChildSequenceId", 1)};
    childRoot.sets[1].statics = {uintParam("ChildSequenceId", 2)};
    childRoot.extra = childRootExtra(-1, 2);
    objects.push_back(childRoot);
    // The root's children are siblings in list order.
    for (size_t i = 1; i + 1 < objects.size(); ++i) objects[i].next = u32(i + 1);
    main.objects = objects;

    Animation child;
    child.id = 2;
    child.name = "child";
    child.sequences = {{1, 30, "green"}, {2, 30, "yellow"}};
    Object childPolygon = object(2, "cGUIObjPolygon", NONE, NONE, {size(kChild)});
    childPolygon.sets[0].statics = {uintParam("VertexColor", kGreen)};
    childPolygon.sets[1].statics = {uintParam("VertexColor", kYellow)};
    child.objects = {object(1, "cGUIObjRoot", NONE, 1, {}), childPolygon};
    layout.animations = {main, child};

    // The set's strip: its rectangles showing the page's red and blue columns.
    layout.vertexBlock = quadStrip({Quad{kSet[0].x, kSet[0].y, kSet[0].x + kSet[0].w, kSet[0].y + kSet[0].h, 0, 0, 16, 32},
                                    Quad{kSet[1].x, kSet[1].y, kSet[1].x + kSet[1].w, kSet[1].y + kSet[1].h, 32, 0, 64, 32}});
    return layout;
}

// The picture the layout describes, painted in draw order, with the pixels
// on each painted edge marked as "either side" (kAny).
class Expected {
public:
    static constexpr u32 kAny = 0x00000001;

    Expected() : mPixels(size_t(kWidth) * kHeight, 0) {}
    // Paints a rectangle of layout units with `texel(column)`, the column
    // counted in screen pixels from the rectangle's left edge.
    template <class F>
    void paint(const Placed& p, F&& colourAt) {
        const s32 x0 = s32(p.x * kFactor), y0 = s32(p.y * kFactor);
        const s32 x1 = s32((p.x + p.w) * kFactor), y1 = s32((p.y + p.h) * kFactor);
        for (s32 y = y0; y < y1; ++y) {
            for (s32 x = x0; x < x1; ++x) at(x, y) = colourAt(x - x0);
        }
        for (s32 y = y0 - 1; y <= y1; ++y) {
            for (s32 x : {x0 - 1, x0, x1 - 1, x1}) at(x, y) = kAny;
        }
        for (s32 x = x0 - 1; x <= x1; ++x) {
            for (s32 y : {y0 - 1, y0, y1 - 1, y1}) at(x, y) = kAny;
        }
    }
    void fill(const Placed& p, u32 colour) {
        paint(p, [colour](s32) { return colour; });
    }
    // A colour step inside a painted rectangle: both neighbours are allowed.
    void seam(s32 x, const Placed& p) {
        for (s32 y = s32(p.y * kFactor); y < s32((p.y + p.h) * kFactor); ++y) {
            for (s32 dx : {-1, 0}) at(x + dx, y) = kAny;
        }
    }
    u32 get(u32 x, u32 y) const { return mPixels[size_t(y) * kWidth + x]; }

private:
    u32& at(s32 x, s32 y) {
        static u32 outside = 0;
        if (x < 0 || y < 0 || x >= s32(kWidth) || y >= s32(kHeight)) return outside;
        return mPixels[size_t(y) * kWidth + size_t(x)];
    }
    std::vector<u32> mPixels;
};

// The scene at sequence 0 or 1, computed from the same rectangles the layout holds.
Expected expectedPicture(u32 sequence, bool textured) {
    Expected e;
    e.fill({0, 0, f32(kLayoutWidth), f32(kLayoutHeight)}, kGrey);
    e.fill(kPolygon[sequence], sequence == 0 ? kMagenta : kCyan);
    if (!textured) {
        e.fill(kChild, sequence == 0 ? kGreen : kYellow);
        return e;
    }
    // Textured: 32 layout units over 32 texels, 2 pixels a texel.
    const u32 firstTexel = sequence == 0 ? 0 : 32;
    e.paint(kTextured, [&](s32 column) { return pageTexel(firstTexel + u32(column) / 2); });
    e.seam(s32((kTextured.x + 16) * kFactor), kTextured);
    // Tiled: 32-unit tiles from the left, the last one 6 units wide
    // showing the first 6 texels (red); seams where tiles meet and where
    // red turns green inside a tile.
    e.paint(kTiled, [](s32 column) { return pageTexel(u32(column) / 2 % 32); });
    for (f32 x = kTiled.x + 16; x < kTiled.x + kTiled.w; x += 16) e.seam(s32(x * kFactor), kTiled);
    // The set's rectangles: red and blue.
    e.fill(kSet[0], kRed);
    e.fill(kSet[1], kBlue);
    // The child polygon at the child root's position.
    e.fill(kChild, sequence == 0 ? kGreen : kYellow);
    return e;
}

class GUIObjectDrawTest : public RootPackageRender {
protected:
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        mpTarget = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget), 0u,
                                                   static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        if (mpScene != nullptr) kxDelete(mpScene);
        RootPackageRender::TearDown();
    }

    void beginPicture() {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
    }
    std::vector<u8> executeAndRead() {
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kWidth * 4, kHeight);
    }
    static u32 pixelAt(const std::vector<u8>& bytes, u32 x, u32 y) {
        const size_t at = (size_t(y) * kWidth + x) * 4;
        return u32(bytes[at]) | u32(bytes[at + 1]) << 8 | u32(bytes[at + 2]) << 16 | u32(bytes[at + 3]) << 24;
    }
    static std::string scratchPath(const char* name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/gui-objects-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }
    // Compares every pixel that is not on a painted edge; the first few
    // differences are reported.
    static u32 compare(const std::vector<u8>& picture, const Expected& expected, const char* what) {
        u32 wrong = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const u32 want = expected.get(x, y);
                if (want == Expected::kAny) continue;
                const u32 got = pixelAt(picture, x, y);
                if (got == want) continue;
                if (++wrong <= 8) {
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got << ", the layout says "
                                  << want;
                }
            }
        }
        return wrong;
    }

    // Plays the scene's two sequences; false when a draw found no program
    // (then nothing is compared).
    bool playScene(bool textured);

    sScene* mpScene = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

struct ScopedUnit {
    ScopedUnit() : unit(kxNew<uGUI>()) {}
    ~ScopedUnit() { kxDelete(unit); }
    uGUI* unit;
};

bool GUIObjectDrawTest::playScene(bool textured) {
    ScopedGUI<> gui(sGUI::Settings{64, 65536, 16384, 1});
    // The page, loaded from a generated "tex" file.
    nTextureFixture::Tex tex;
    tex.version = rTexture::expectedVersion();
    tex.width = kPageWidth;
    tex.height = kPageHeight;
    tex.faces = {{nTextureFixture::makeLevel(kPageWidth, kPageHeight, 1, 4, pageByte)}};
    std::vector<uint8_t> file = nTextureFixture::writeTex(tex);
    rTexture page;
    KxMemoryStream stream;
    stream.attach(file.data(), u32(file.size()), KxMemoryStream::READABLE);
    EXPECT_TRUE(page.load(stream));
    page.addState(cResource::STATE_LOADED);

    LoadedLayout loaded(sceneLayout(textured));
    EXPECT_TRUE(loaded.ok);
    if (!loaded.ok) return true;
    loaded.layout->setTexture(1, &page);
    EXPECT_NE(loaded.layout->getVertexBuffer(), nullptr) << "the vertex block is on the device";
    ScopedUnit unit;
    unit.unit->setResource(loaded.layout);
    unit.unit->setPlay(true);
    auto* anim = static_cast<cGUIInstAnimation*>(unit.unit->createInstance(&cGUIInstAnimation::DTI));
    unit.unit->addInstance(anim);
    anim->setActive(true);
    anim->setResolutionAdjust(2);
    anim->setAnimationId(1);
    EXPECT_TRUE(anim->hasObjects());
    anim->setSequenceId(1);

    bool programs = true;
    const std::string prefix = textured ? "textured-" : "plain-";
    for (u32 sequence = 0; sequence < 2 && programs; ++sequence) {
        const std::string name = prefix + (sequence == 0 ? "first.png" : "second.png");
        SCOPED_TRACE(name);
        if (sequence == 1) anim->setSequenceId(2);
        unit.unit->advanceFrame(1.0f);
        beginPicture();
        gui->prepareFrame();
        unit.unit->draw(mDraw);
        gui->finishFrame();
        programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        const std::vector<u8> picture = executeAndRead();
        if (!programs) break;
        if (picture.size() != size_t(kWidth) * kHeight * 4) {
            ADD_FAILURE() << "the target reads back " << picture.size() << " bytes";
            break;
        }
        EXPECT_TRUE(nGpu::writePng(scratchPath(name.c_str()), nGpu::Image{kWidth, kHeight, picture}));
        EXPECT_EQ(compare(picture, expectedPicture(sequence, textured), name.c_str()), 0u);
        // A few named spots, for a reader of a failure.
        struct Spot {
            f32 x, y;
            u32 colour;
            const char* why;
        };
        std::vector<Spot> spots = {
            {kPolygon[sequence].x + 1, kPolygon[sequence].y + 1, sequence == 0 ? kMagenta : kCyan, "the polygon"},
            {kPolygon[1 - sequence].x + 38, kPolygon[1 - sequence].y + 28, kGrey, "where the polygon is not"},
            {kChild.x + 1, kChild.y + 1, sequence == 0 ? kGreen : kYellow, "the child animation"}};
        if (textured) {
            spots.insert(spots.end(), {{kTextured.x + 1, kTextured.y + 16, sequence == 0 ? kRed : kBlue, "the textured quad"},
                                       {kTiled.x + 33, kTiled.y + 16, kRed, "the second tile starts red"},
                                       {kTiled.x + 31, kTiled.y + 16, kGreen, "the first tile ends green"},
                                       {kTiled.x + 65, kTiled.y + 16, kRed, "the cut last tile"},
                                       {kTiled.x + 71, kTiled.y + 16, kGrey, "past the tiled quad"},
                                       {kSet[0].x + 1, kSet[0].y + 1, kRed, "the set's first rectangle"},
                                       {kSet[1].x + 1, kSet[1].y + 1, kBlue, "the set's second rectangle"}});
        }
        for (const Spot& s : spots) {
            EXPECT_EQ(pixelAt(picture, u32(s.x * kFactor), u32(s.y * kFactor)), s.colour) << s.why;
        }
    }
    unit.unit->releaseResource();
    loaded.layout->setTexture(1, nullptr);
    return programs;
}

}  // namespace

TEST_F(GUIObjectDrawTest, PolygonsAndAChildAnimationDrawWhereTheLayoutSaysBeforeAndAfterASequenceSwitch) {
    EXPECT_TRUE(playScene(false)) << "every GUI draw finds its program";
}

TEST_F(GUIObjectDrawTest, TexturedTiledAndSetQuadsDrawWhereTheLayoutSaysBeforeAndAfterASequenceSwitch) {
    if (!playScene(true)) {
        FAIL() << "the root package has no GUI program for the sampling options 2491 and 2492 "
                        "(textured GUI draws select them)";
    }
}
