// The game's decal services under the adhesion particles: a particle one
// unit above a generated ground square gets a uSynchroAdhesion whose decal
// triangles are the ground clipped to the particle's square, drawn as the
// picture its projection gives, and a limited unit counts in the effect
// system's adhesion limit while it lives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/cParticleGeneratorAdhesion.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/uSynchroAdhesion.h"
#include "physics/collision/GroundMeshSupport.h"
#include "render/support/PrimitivePictureFixture.h"

namespace {

struct AdhesionDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using AdhesionOwned = std::unique_ptr<T, AdhesionDeleter>;

// One still adhesion particle of half size 0.5 lying flat (plane axis 2,
// its normal +Y; 4, +Z), projected straight down through 3 units.
std::vector<uint8_t> adhesionList(u32 planeAxis = 2, u32 colour = 0xFFFFFFFFu) {
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.type = 18;
    entry.aux = 0x10;
    entry.motion = 1;
    nEffectFixture::Block common = nEffectFixture::commonBlock(1, 1);
    entry.common = common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(80, 60000).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    nEffectFixture::AdhesionKind kind;
    kind.polygon.common.colorA = kind.polygon.common.colorB = colour;
    kind.polygon.mode = planeAxis | 6u << 8;
    kind.polygon.width = kind.polygon.height = {0.5f, 0.0f};
    kind.depth = 3.0f;
    entry.typeBlock = nEffectFixture::adhesionKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48).u16(8, 2);
    entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(fixture);
}

// The list of `bytes` in a new resource, its animation and first texture
// taken as present (the decals draw untextured).
bool loadAdhesionList(std::vector<uint8_t>& bytes, AdhesionOwned<rEffectList>& list) {
    list.reset(kxNew<rEffectList>());
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    if (!list->load(stream)) return false;
    const_cast<rEffectList::EntryState*>(list->getEntryState(0))->mBindFlags &=
        ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
    return true;
}

class uSynchroAdhesionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 20 x 20 square of ground at y = 0, facing up.
        ASSERT_GE(mGround.addBody({{{-10, 0, -10, 0}, {-10, 0, 10, 0}, {10, 0, -10, 0}},
                                   {{10, 0, -10, 0}, {-10, 0, 10, 0}, {10, 0, 10, 0}}}),
                  0);
        mBytes = adhesionList();
        ASSERT_TRUE(loadAdhesionList(mBytes, mpList));
    }
    void TearDown() override {
        mpEffect.reset();
        mpList.reset();
    }
    // The particle's unit after the first frame of the effect one unit up.
    const uSynchroAdhesion* playOneFrame(bool limited, u32 drawView = cUnit::DEFAULT_DRAW_VIEW, u32 drawMode = 0,
                                         u32 cullingGroup = 0) {
        mpEffect.reset(kxNew<uEffect>());
        mpEffect->mPos = {0.0f, 1.0f, 0.0f, 0.0f};
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpEffect->startWithList(mpList.get(), -1, -1);
        // The list's start sets both; the owner's words are those after it.
        mpEffect->setDrawView(drawView);
        mpEffect->setDrawMode(drawMode);
        mpEffect->setCullingGroup(cullingGroup);
        auto* g = static_cast<cParticleGeneratorAdhesion*>(mpEffect->getGeneratorList());
        if (g == nullptr) return nullptr;
        if (limited) g->mFlags4 |= ADHESION_LIMITED;
        mpEffect->update();
        const cParticleNodeBase* p = g->getLiveHead();
        return p != nullptr && p->mpSynchroUnit != nullptr && p->mpSynchroUnit->isKindOf(&uSynchroAdhesion::DTI)
                   ? static_cast<const uSynchroAdhesion*>(p->mpSynchroUnit)
                   : nullptr;
    }

    GroundMeshWorld mGround;
    AdhesionOwned<sUnit> mpUnits{kxNew<sUnit>()};
    AdhesionOwned<sAppEffect> mpEffects{kxNew<sAppEffect>()};
    AdhesionOwned<rEffectList> mpList;
    AdhesionOwned<uEffect> mpEffect;
    std::vector<uint8_t> mBytes;
};

}  // namespace

TEST_F(uSynchroAdhesionTest, TheDecalTrianglesAreTheGroundClippedToTheParticlesSquare) {
    const uSynchroAdhesion* unit = playOneFrame(false);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getPolygonNum(), 1u) << "one decal";
    EXPECT_EQ(unit->getTriangleNum(), 8u) << "four records a collected triangle";
    f32 area = 0.0f;
    u32 triangles = 0;
    for (const uAdhesion::Triangle* t = unit->getTriangleList(); t != nullptr; t = t->mpNext, ++triangles) {
        for (const KxVector3& v : t->mVertex) {
            EXPECT_NEAR(v.y, 0.0f, 1e-5f);
            EXPECT_LE(std::fabs(v.x), 0.5f + 1e-4f);
            EXPECT_LE(std::fabs(v.z), 0.5f + 1e-4f);
        }
        area += 0.5f * (t->mVertex[1] - t->mVertex[0]).cross(t->mVertex[2] - t->mVertex[0]).length();
    }
    EXPECT_GT(triangles, 0u);
    EXPECT_NEAR(area, 1.0f, 1e-3f) << "the particle's 1 x 1 square, whole";
}

TEST_F(uSynchroAdhesionTest, TheUnitTakesItsOwnersDrawViewsAndDrawModeLessBitFour) {
    struct Case {
        u32 view, mode, wantMode;
    };
    for (const Case& c : {Case{0x3FF, 0x3F, 0x2F}, Case{0x205, 0x1234, 0x1224}, Case{0x001, 0xFFEF, 0xFFEF}}) {
        const uSynchroAdhesion* unit = playOneFrame(false, c.view, c.mode, 8);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->mLink.mViewMask, c.view) << std::hex << c.view;
        EXPECT_EQ(unit->mLink.mDrawMode, c.wantMode) << std::hex << c.mode;
        EXPECT_EQ(unit->mLink.mCullEnable, 0) << "culling group 8 culls by no distance";
        // The unit takes them in its own update, after its owner's.
        const_cast<uSynchroAdhesion*>(unit)->update();
        EXPECT_EQ(unit->getDrawView(), c.view);
        EXPECT_EQ(unit->getDrawMode(), c.wantMode);
    }
}

TEST_F(uSynchroAdhesionTest, ALimitedUnitCountsWhileItLives) {
    const u32 before = mpEffects->mAdhesionLimitCount;
    const uSynchroAdhesion* unit = playOneFrame(true);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(mpEffects->mAdhesionLimitCount, before + 1);
    auto* owned = const_cast<uSynchroAdhesion*>(unit);
    const_cast<cParticleNodeBase*>(static_cast<cParticleGenerator*>(mpEffect->getGeneratorList())->getLiveHead())
        ->mpSynchroUnit = nullptr;
    mpUnits->removeUnit(owned);
    kxDelete(owned);
    EXPECT_EQ(mpEffects->mAdhesionLimitCount, before);
}

namespace {

std::vector<u8> sampleBytes(const char* path) {
    std::vector<u8> bytes;
    if (std::FILE* file = std::fopen(path, "rb")) {
        bytes.resize(1u << 16);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

TEST(uSynchroAdhesionSampleTest, TheSampleDecalsLieOnTheSampleGround) {
    const std::vector<u8> list = sampleBytes("nativeDX11x64/effect/sample/adhesion_kinds.efl");
    const std::vector<u8> ground = sampleBytes("nativeDX11x64/effect/sample/adhesion_ground.sbc");
    ASSERT_FALSE(list.empty()) << "no sample data: build kx_data";
    ASSERT_FALSE(ground.empty());
    AdhesionOwned<sCollision> collision(sCollision::create());
    SbcOwned<rCollision> body = makeSbcMeshResource(ground);
    ASSERT_TRUE(body);
    ASSERT_GE(s32(collision->registSbc(body.get(), -1, 0, true, false)), 0);
    AdhesionOwned<sUnit> units(kxNew<sUnit>());
    AdhesionOwned<sAppEffect> effects(kxNew<sAppEffect>());
    AdhesionOwned<rEffectList> effectList(kxNew<rEffectList>());
    std::vector<u8> bytes = list;
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(effectList->load(stream));
    const_cast<rEffectList::EntryState*>(effectList->getEntryState(0))->mBindFlags = 0;
    AdhesionOwned<uEffect> effect(kxNew<uEffect>());
    effect->mPos = {0.0f, 1.0f, 0.0f, 0.0f};
    effect->setBeFlag(cUnit::BE_ALIVE);
    effect->startWithList(effectList.get(), -1, -1);
    for (u32 step = 0; step < 10; ++step) effect->update();
    auto* g = static_cast<cParticleGenerator*>(effect->getGeneratorList());
    ASSERT_NE(g, nullptr);
    u32 decals = 0;
    for (const cParticleNodeBase* p = g->getLiveHead(); p != nullptr; p = p->mpNext) {
        ASSERT_NE(p->mpSynchroUnit, nullptr);
        const auto* unit = static_cast<const uSynchroAdhesion*>(p->mpSynchroUnit);
        for (const uAdhesion::Triangle* t = unit->getTriangleList(); t != nullptr; t = t->mpNext) {
            for (const KxVector3& v : t->mVertex) EXPECT_NEAR(v.y, 0.0f, 1e-5f);
        }
        if (unit->getTriangleList() != nullptr) ++decals;
    }
    EXPECT_GT(decals, 0u);
    effect.reset();
    effectList.reset();
}

namespace {

// Draws the decal unit the test hands it inside the fixture's frame (the
// unit belongs to its particle).
class uAdhesionDrawer : public cUnit {
    KX_DECLARE_CLASS(uAdhesionDrawer)

public:
    void draw(cDraw& draw) override {
        if (mpDecals != nullptr) mpDecals->draw(draw);
    }
    uAdhesion* mpDecals = nullptr;
};
KX_DEFINE_CLASS(uAdhesionDrawer, cUnit, 0);

// The particle of adhesionList lying in the z = 0 ground's plane (plane
// axis 4), one unit above it, seen by the picture fixture's camera.
class uSynchroAdhesionPictureTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_GE(mGround.addBody({{{-10, -10, 0, 0}, {10, -10, 0, 0}, {10, 10, 0, 0}},
                                   {{-10, -10, 0, 0}, {10, 10, 0, 0}, {-10, 10, 0, 0}}}),
                  0);
        mUnitManager.reset(kxNew<sUnit>());
        mEffects.reset(kxNew<sAppEffect>());
        mBytes = adhesionList(4, kColour);
        ASSERT_TRUE(loadAdhesionList(mBytes, mpList));
    }
    void TearDown() override {
        mUnits.clear();
        mpEffect.reset();
        mpList.reset();
        mEffects.reset();
        mUnitManager.reset();
        PrimitivePictureFixture::TearDown();
    }

    static constexpr u32 kColour = 0xFF3090E0u;  // R 0xE0, G 0x90, B 0x30
    GroundMeshWorld mGround;
    AdhesionOwned<sUnit> mUnitManager;
    AdhesionOwned<sAppEffect> mEffects;
    AdhesionOwned<rEffectList> mpList;
    AdhesionOwned<uEffect> mpEffect;
    std::vector<uint8_t> mBytes;
};

}  // namespace

// The decal drawn from the unit's triangles against the picture computed
// from its projection alone: each pixel's ray meets the decal's plane at a
// point whose projected s and t lie inside 0..1 exactly where the decal
// shows its colour; the rest is the background.
TEST_F(uSynchroAdhesionPictureTest, TheDrawnDecalIsThePictureOfItsProjection) {
    mpEffect.reset(kxNew<uEffect>());
    mpEffect->mPos = {0.0f, 0.0f, 1.0f, 0.0f};
    mpEffect->setBeFlag(cUnit::BE_ALIVE);
    mpEffect->startWithList(mpList.get(), -1, -1);
    auto* g = static_cast<cParticleGeneratorAdhesion*>(mpEffect->getGeneratorList());
    ASSERT_NE(g, nullptr);
    mpEffect->update();
    const cParticleNodeBase* p = g->getLiveHead();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->mpSynchroUnit, nullptr);
    ASSERT_TRUE(p->mpSynchroUnit->isKindOf(&uSynchroAdhesion::DTI));
    auto* decals = static_cast<uSynchroAdhesion*>(p->mpSynchroUnit);
    ASSERT_EQ(decals->getPolygonNum(), 1u);
    const uAdhesion::Triangle* first = decals->getTriangleList();
    ASSERT_NE(first, nullptr);
    f32 area = 0.0f;
    for (const uAdhesion::Triangle* t = first; t != nullptr; t = t->mpNext) {
        for (const KxVector3& v : t->mVertex) {
            EXPECT_NEAR(v.z, first->mVertex[0].z, 1e-6f) << "one plane";
            EXPECT_LE(std::fabs(v.x), 0.5f + 1e-4f);
            EXPECT_LE(std::fabs(v.y), 0.5f + 1e-4f);
        }
        area += 0.5f * (t->mVertex[1] - t->mVertex[0]).cross(t->mVertex[2] - t->mVertex[0]).length();
    }
    EXPECT_NEAR(area, 1.0f, 1e-3f) << "the ground clipped to the particle's 1 x 1 square";

    addUnit<uAdhesionDrawer>()->mpDecals = decals;
    const std::vector<u8> drawn = drawFrame();
    ASSERT_EQ(drawn.size(), size_t(kSize) * kSize * 4);
    keep(drawn, "adhesion_particle_decal.png");

    // The camera at (0, 0, 2) with 90 degrees of view: the plane z = d
    // spans 2 (2 - d) across the 64 pixels.
    const KxMatrix44& projection = decals->getPolygon(0)->mProjection;
    const f32 d = first->mVertex[0].z;
    std::vector<u8> computed(drawn.size());
    u32 decalPixels = 0, mismatches = 0;
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            const f32 scale = (2.0f - d) / 32.0f;
            const KxVector3 at{(f32(x) + 0.5f - 32.0f) * scale, (32.0f - f32(y) - 0.5f) * scale, d, 0.0f};
            f32 h[4];
            for (int c = 0; c < 4; ++c) {
                h[c] = at.x * projection.m[0][c] + at.y * projection.m[1][c] + at.z * projection.m[2][c] +
                       projection.m[3][c];
            }
            const f32 s = h[0] / h[3], t = h[1] / h[3];
            const bool inside = s > 0.0f && s < 1.0f && t > 0.0f && t < 1.0f;
            const u32 expected = inside ? kColour : 0xFF404040u;
            std::memcpy(&computed[(size_t(y) * kSize + x) * 4], &expected, 4);
            decalPixels += inside ? 1 : 0;
            if (pixel(drawn, x, y) != expected) ++mismatches;
        }
    }
    keep(computed, "adhesion_particle_decal_computed.png");
    EXPECT_EQ(decalPixels, 16u * 16u) << "the 1 x 1 square over 16 x 16 pixels";
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(pixel(drawn, 32, 32), kColour) << "the decal's centre";
    EXPECT_EQ(pixel(drawn, 20, 32), 0xFF404040u) << "beside the decal";
}
