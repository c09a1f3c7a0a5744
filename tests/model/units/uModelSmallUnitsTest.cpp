// The sky, plane-clip and symmetry model units: the sky's fog variant and
// rate block around the base draw, the clip plane kept with the model, and
// the symmetry loop's distance-only sort word and transform variant.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "model/units/uModelPlaneClip.h"
#include "model/units/uModelSky.h"
#include "model/units/uModelSymmetry.h"

namespace {

using namespace nModelFixture;
using namespace nModelDraw;

class SmallUnitsTest : public ModelDrawFixture {
protected:
    template <class T>
    T* unitOf(const char* path, const Model& model = cube()) {
        rModel* loaded = loadModel(path, model);
        if (loaded == nullptr) return nullptr;
        T* unit = kxNew<T>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(loaded);
        unit->setMaterial(makeMaterial(0.5f, 0.5f, 0.5f), 0);
        unit->setCacheMode(0);
        unit->move();
        return unit;
    }
    // The sort word of the one item a draw of `unit` adds.
    u32 sortWordOf(uBaseModel* unit) {
        const u32 before = mDraw.getItemCount();
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getItemCount(), before + 1);
        const nDraw::SortItem* item = mDraw.getItem(before);
        return item != nullptr ? item->mKey : 0;
    }
};

}  // namespace

TEST_F(SmallUnitsTest, SkyDrawsWithItsFogVariantAndRatesThenRestoresTheFogState) {
    uModelSky* sky = unitOf<uModelSky>("model\\sky");
    ASSERT_NE(sky, nullptr);
    beginFrame();
    mDraw.bindDefault(SLOT_FOG_B, SLOT_FOG_B);
    const cDraw::Slot before = mDraw.getSlot(SLOT_FOG_B);
    const u32 items = mDraw.getItemCount();
    sky->draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), items + 1);
    const auto* rates = static_cast<const f32*>(mDraw.getSlot(BLOCK_SKY_FOG).mpValue);
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates[0], 1.0f);
    EXPECT_EQ(rates[1], 1.0f);
    EXPECT_EQ(mDraw.getSlot(SLOT_FOG_B).mpValue, before.mpValue);
    EXPECT_EQ(mDraw.getSlot(SLOT_FOG_B).mWord, before.mWord);
    sky->mFogMulRate = 0.5f;
    sky->mFogAddRate = 3.0f;
    sky->draw(mDraw);
    rates = static_cast<const f32*>(mDraw.getSlot(BLOCK_SKY_FOG).mpValue);
    EXPECT_EQ(rates[0], 0.5f);
    EXPECT_EQ(rates[1], 3.0f);
    endFrame();
}

TEST_F(SmallUnitsTest, PlaneClipKeepsAUnitNormalAndItsDistance) {
    uModelPlaneClip* clip = unitOf<uModelPlaneClip>("model\\clip", jointTree(2));
    ASSERT_NE(clip, nullptr);
    struct Case {
        KxVector3 given, stored;
    };
    const Case normals[] = {
        {{0.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
        {{3.0f, 0.0f, 4.0f, 0.0f}, {0.6f, 0.0f, 0.8f, 0.0f}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : normals) {
        clip->setPlaneNormal(c.given);
        const KxVector3 n = clip->getPlaneNormal();
        EXPECT_NEAR(n.x, c.stored.x, 1e-6f);
        EXPECT_NEAR(n.y, c.stored.y, 1e-6f);
        EXPECT_NEAR(n.z, c.stored.z, 1e-6f);
        EXPECT_EQ(n.w, 0.0f);
    }
    clip->setPlaneNormal({0.0f, 1.0f, 0.0f, 0.0f});
    clip->mPos = KxVector3{0.0f, 3.0f, 0.0f, 0.0f};
    clip->move();
    // The offset sets the distance at once, clipping on or off.
    clip->setPlaneOffset({0.0f, 1.0f, 0.0f, 7.0f});
    EXPECT_EQ(clip->getPlaneOffset().w, 0.0f);
    EXPECT_FLOAT_EQ(clip->getPlaneDistance(), -4.0f);
    // Clipping off: moves keep it; on: it follows the model.
    clip->mPos = KxVector3{0.0f, 5.0f, 0.0f, 0.0f};
    clip->move();
    EXPECT_FLOAT_EQ(clip->getPlaneDistance(), -4.0f);
    clip->mEnableClip = true;
    clip->move();
    EXPECT_FLOAT_EQ(clip->getPlaneDistance(), -6.0f);
}

TEST_F(SmallUnitsTest, SymmetrySortsByDistanceAloneWithItsTransformVariant) {
    Model model = cube();
    model.primitives[0].priority = 9;
    uModelSymmetry* low = unitOf<uModelSymmetry>("model\\low", model);
    uModelSymmetry* high = unitOf<uModelSymmetry>("model\\high", model);
    uBaseModel* base = unitOf<uBaseModel>("model\\base", model);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    low->setDrawPriority(1);
    high->setDrawPriority(6);
    base->setDrawPriority(6);
    beginFrame();
    const u32 lowWord = sortWordOf(low);
    EXPECT_EQ(lowWord, sortWordOf(high));
    EXPECT_NE(lowWord, sortWordOf(base));
    endFrame();
}

namespace {

// The symmetry model with its per-primitive step open to the test.
class SymmetryProbe : public uModelSymmetry {
    KX_DECLARE_CLASS(SymmetryProbe)

public:
    using uModelSymmetry::setupPrimitiveExtra;
};

}  // namespace

KX_DEFINE_CLASS(SymmetryProbe, uModelSymmetry, 0);

TEST_F(SmallUnitsTest, SymmetryPrimitivesTakeTheTransformVariant) {
    SymmetryProbe* probe = unitOf<SymmetryProbe>("model\\probe");
    ASSERT_NE(probe, nullptr);
    beginFrame();
    probe->setupPrimitiveExtra(mDraw, probe->getModel()->mpPrimitive[0], probe->getMaterial(0));
    EXPECT_EQ(mDraw.getSlot(SLOT_SETUP_A).mWord & 0xFFF, OBJECT_SYMMETRY_TRANSFORM);
    endFrame();
}

TEST_F(SmallUnitsTest, SkyAndSymmetryDrawThroughTheirOwnProgramVariants) {
    uModelSky* sky = unitOf<uModelSky>("model\\sky_picture");
    uModelSymmetry* symmetry = unitOf<uModelSymmetry>("model\\symmetry_picture");
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(symmetry, nullptr);
    // The fog block as the colour fog writes it: blue, full from the
    // camera to 1 deep (the models lie 4 deep), density 1; the sky takes
    // half of it.
    constexpr u32 kFogBlock = 553;
    f32 fog[20] = {0.0f, 0.0f, 1.0f};
    fog[6] = 0.0f;
    fog[7] = 1.0f;
    sky->mFogMulRate = 0.5f;
    struct Case {
        const char* name;
        uBaseModel* unit;
        f32 density;
        u32 red, blue;
    };
    // The grey material (128) under the neutral harmonics block; the sky
    // halfway to blue, or grey without fog density.
    const Case cases[] = {{"sky", sky, 1.0f, 64, 191}, {"sky without fog", sky, 0.0f, 128, 128},
                          {"symmetry", symmetry, 1.0f, 128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        fog[3] = c.density;
        mDraw.setConstants(kFogBlock, fog, 20, true);
        c.unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the variant's program is found";
        const std::vector<u8> picture = endFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        EXPECT_NEAR(pixel(picture, kSize / 2, kSize / 2, 0), c.red, 2);
        EXPECT_NEAR(pixel(picture, kSize / 2, kSize / 2, 2), c.blue, 2);
    }
}
