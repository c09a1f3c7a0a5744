// Model and primitive culling against the identity camera of a draw context
// (planes x and y in [-1, 1], z in [0, 1]; no occluders).
#include <gtest/gtest.h>

#include <filesystem>

#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "render/support/DrawContextFixture.h"

namespace {

using namespace nModelFixture;

constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ModelCullTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mDraw.setCamera(kIdentity, kIdentity, cDraw::Rect{0, 0, 8, 8}, 1.0f);
        // A small cube at z = 0.5 with a second primitive whose bounds run
        // past the one record.
        Model model = cube();
        model.sphere = {0, 0, 0.5f, 0.4f};
        model.boxMin = {-0.25f, -0.25f, 0.25f};
        model.boxMax = {0.25f, 0.25f, 0.75f};
        Bound bound;
        bound.sphere = model.sphere;
        bound.min = model.boxMin;
        bound.max = model.boxMax;
        bound.obb = translation(0, 0, 0.5f);
        bound.half = {0.25f, 0.25f, 0.25f};
        model.bounds = {bound};
        model.primitives.push_back(model.primitives[0]);
        model.primitives[1].boundCount = 0;
        std::filesystem::create_directories(mDir.host("nativeDX11x64/model"));
        writeFile("nativeDX11x64/model/small.mod", writeModel(model));
        mpModel = static_cast<rModel*>(mpManager->getResource(&rModel::DTI, "model\\small", sResource::OPTION_SYNC));
        ASSERT_NE(mpModel, nullptr);
        mpUnit = kxNew<uBaseModel>();
        mpUnit->setModel(mpModel);
        mpUnit->setBeFlag(cUnit::BE_ALIVE);
    }
    void TearDown() override {
        kxDelete(mpUnit);
        if (mpModel != nullptr) mpManager->release(mpModel);
        DrawContextTest::TearDown();
    }
    void place(f32 x, f32 scale, s32 level) {
        mpUnit->mPos = KxVector3{x, 0.0f, 0.0f, 0.0f};
        mpUnit->mScale = KxVector3{scale, scale, scale, 0.0f};
        mpUnit->setVFCullLevel(level);
        mpUnit->move();
    }

    rModel* mpModel = nullptr;
    uBaseModel* mpUnit = nullptr;
};

}  // namespace

TEST_F(ModelCullTest, ModelMaskByLevel) {
    struct Case {
        f32 x;
        s32 level;
        s32 mask;
    };
    const Case cases[] = {
        {0.0f, 3, 63},     // inside every plane: no box test
        {3.0f, 3, -1},     // outside
        {3.0f, 0, 63},     // level 0 draws it anyway
        {1.0f, 1, 63},     // straddling, model-level culling only
        {1.0f, 3, 0x3e},   // straddling plane 0 (x <= 1)
        {0.75f, 2, 0x3e},  // the sphere straddles, the box does not reach past 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " level " << c.level);
        place(c.x, 1.0f, c.level);
        EXPECT_EQ(mpUnit->getCullMask(mDraw), c.mask);
    }
}

TEST_F(ModelCullTest, PrimitiveMaskFromItsBoundingRecord) {
    const rModel::Primitive* own = &mpModel->mpPrimitive[0];
    const rModel::Primitive* none = &mpModel->mpPrimitive[1];
    struct Case {
        f32 x, scale;
        s32 level, in, out;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 3, 63, 63},     // nothing left to test
        {0.0f, 1.0f, 3, 0, 63},      // the record's box inside
        {1.0f, 1.0f, 3, 0, 0x3e},    // moved box and oriented box straddle plane 0
        {3.0f, 1.0f, 3, 0, -1},      // moved out
        {3.0f, 1.0f, 2, 0, -1},
        {0.7f, 2.0f, 2, 0, 0x2e},    // scaled: the sphere (0.7, 0, 1), radius 0.8, crosses x <= 1 and z <= 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " scale " << c.scale << " level " << c.level);
        place(c.x, c.scale, c.level);
        EXPECT_EQ(mpUnit->cullPrimitive(mDraw, own, c.in), c.out);
        // Without bounds of its own the primitive keeps the model's result.
        EXPECT_EQ(mpUnit->cullPrimitive(mDraw, none, 0x3e), 0x3e);
    }
}
