// Model units over generated models: properties and their bit fields,
// material instances, model swaps, the view mask, world bounds and the
// cache's upkeep.
#include <gtest/gtest.h>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "render/camera/sCamera.h"
#include "render/shader/sShader2.h"

// A placed unit that is no model unit.
class uTestPlaced : public uCoord {
    KX_DECLARE_CLASS(uTestPlaced)
};
KX_DEFINE_CLASS(uTestPlaced, uCoord, 0);

namespace {

using namespace nModelFixture;

class BaseModelTest : public ModelTest {
protected:
    void TearDown() override {
        for (uBaseModel* unit : mUnits) kxDelete(unit);
        for (rModel* model : mModels) mpManager->release(model);
        ModelTest::TearDown();
    }
    uBaseModel* makeUnit() {
        uBaseModel* unit = kxNew<uBaseModel>();
        mUnits.push_back(unit);
        return unit;
    }
    rModel* load(const char* path, const Model& model) {
        writeNative(path, "mod", writeModel(model));
        rModel* loaded = request(path);
        if (loaded != nullptr) mModels.push_back(loaded);
        return loaded;
    }
    static KxProperty* property(KxPropertyList& list, const char* name) {
        KxProperty* found = list.findByName(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::vector<uBaseModel*> mUnits;
    std::vector<rModel*> mModels;
};

}  // namespace

TEST_F(BaseModelTest, PropertiesStoreTheirBitFieldsMaskedAndSignExtended) {
    uBaseModel* unit = makeUnit();
    KxPropertyList list;
    unit->buildPropertyList(list);
    struct Case {
        const char* name;
        u32 written;
        u32 read;
    };
    const Case cases[] = {
        {"mPriorityBias", 0x7fffffffu, 0x7fff0000u},
        {"mPriorityBias", 0x80000000u, u32(-2147418112)},
        {"mLightAttr", 0x13, 3},
        {"mMaxNumGroup0MultiShadowReceive", 5, 1},
        {"mMaxNumGroup1MultiShadowReceive", 2, 2},
        {"mLODType", 15, u32(-1)},
        {"mLODType", 7, 7},
        {"mVFCullLevel", 63, u32(-1)},
        {"mVFCullLevel", 2, 2},
        {"mShaderQuality", 9, u32(-7)},
        {"mMaxLightNum", 0x1B, 0xB},
        {"mDebugFlags", 0x17F, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.written);
        KxProperty* entry = property(list, c.name);
        entry->setU32(c.written);
        EXPECT_EQ(entry->getU32(), c.read);
    }
    // Neighbouring fields keep their values.
    EXPECT_EQ(unit->getVFCullLevel(), 2);
    EXPECT_EQ(unit->getLODType(), 7);
    EXPECT_EQ(unit->getMaxLightNum(), 0xBu);
    EXPECT_EQ(unit->getDrawMode(), 7u);
    EXPECT_EQ(unit->getFlagA() >> 5 & 0xF, 1u | 2u << 2);

    KxProperty* parts = property(list, "PartsDisp");
    parts->mIndex = 511;
    parts->setU8(0);
    EXPECT_FALSE(unit->getPartsDisp(511));
    EXPECT_TRUE(unit->getPartsDisp(510));
    parts->mIndex = 512;  // past the bits: nothing
    parts->setU8(0);
    EXPECT_EQ(parts->getU8(), 0);
    property(list, "AllOff")->mEvent(unit, property(list, "AllOff")->mCount);
    for (u32 i : {0u, 100u, 511u}) EXPECT_FALSE(unit->getPartsDisp(i));
    property(list, "AllOn")->mEvent(unit, property(list, "AllOn")->mCount);
    for (u32 i : {0u, 100u, 511u}) EXPECT_TRUE(unit->getPartsDisp(i));
}

TEST_F(BaseModelTest, InstancesAreClonesWithDefaultsForUnknownNames) {
    Model five = cube();
    five.materials = {"plain", "missing", "noise", "object", "animated"};
    rModel* model = load("model\\five", five);
    ASSERT_NE(model, nullptr);
    const std::string lines = "plain\nnoise noise\nobject object\nanimated animated\n";
    writeNative("model\\set", "tmat", std::vector<u8>(lines.begin(), lines.end()));
    rTestMaterials* data = requestMaterials("model\\set");
    ASSERT_NE(data, nullptr);

    uBaseModel* unit = makeUnit();
    unit->setModel(model);
    ASSERT_EQ(unit->getMaterialNum(), 5u);
    // Without material data: clones of the model's shared (default) materials.
    for (u32 i = 0; i < 5; ++i) {
        ASSERT_NE(unit->getMaterial(i), nullptr);
        EXPECT_NE(unit->getMaterial(i), model->getMaterial(i));
        EXPECT_TRUE(unit->getMaterial(i)->isKindOf(&nDraw::MaterialNull::DTI));
        EXPECT_FALSE(unit->getMaterial(i)->mPerDrawCopy);
    }
    EXPECT_EQ(unit->getMaterial(5), nullptr);
    EXPECT_EQ(unit->getFlagA() & (uBaseModel::FLAG_A_NOISE | uBaseModel::FLAG_A_OBJECT_SPACE), 0u);

    unit->setMaterialData(data);
    mpManager->release(data);  // the unit keeps its own reference
    nDraw::Material* plain = unit->getMaterial(0);
    ASSERT_TRUE(plain->isKindOf(&TestMaterial::DTI));
    EXPECT_NE(plain, data->find("plain"));
    EXPECT_EQ(static_cast<TestMaterial*>(plain)->mName, "plain");
    EXPECT_TRUE(unit->getMaterial(1)->isKindOf(&nDraw::MaterialNull::DTI));
    EXPECT_NE(unit->getMaterial(1), mpShader->getDefaultMaterial());
    EXPECT_EQ(unit->getFlagA() & (uBaseModel::FLAG_A_NOISE | uBaseModel::FLAG_A_OBJECT_SPACE),
              uBaseModel::FLAG_A_NOISE | uBaseModel::FLAG_A_OBJECT_SPACE);

    // The second move pass advances the instances and notes a running animation.
    unit->mDeltaTime = 2.0f;
    unit->update();
    EXPECT_EQ(static_cast<TestMaterial*>(unit->getMaterial(4))->mAnimatedFrames, 2.0f);
    EXPECT_EQ(unit->mMaterialAnimating.load(), 1u);

    // Out of range: nothing; in range: the new instance replaces the old.
    KxPropertyList list;
    unit->buildPropertyList(list);
    KxProperty* materials = property(list, "mpMaterials");
    materials->mIndex = 5;
    materials->setU64(reinterpret_cast<u64>(plain));
    EXPECT_EQ(materials->getU64(), 0u);
    unit->setMaterial(plain, 1);
    EXPECT_EQ(unit->getMaterial(1), plain);
    EXPECT_EQ(plain->getRefCount(), 2);
}

TEST_F(BaseModelTest, ModelSwapsSetStorageLODAndPartLengths) {
    rModel* five = load("model\\five", [] {
        Model m = cube();
        m.materials = {"a", "b", "c", "d", "e"};
        return m;
    }());
    rModel* four = load("model\\four", [] {
        Model m = cube();
        m.materials = {"a", "b", "c", "d"};
        return m;
    }());
    rModel* parts = load("model\\parts", partsModel());
    rModel* limb = load("model\\arm", arm());
    ASSERT_TRUE(five && four && parts && limb);
    uBaseModel* unit = makeUnit();
    EXPECT_EQ(unit->mLODLowDist, 1000.0f);
    EXPECT_EQ(unit->getName(), std::string("uBaseModel"));

    unit->setModel(five);
    EXPECT_EQ(unit->getMaterialNum(), 5u);
    EXPECT_NE(unit->getMaterial(4), nullptr);
    EXPECT_EQ(unit->getPartCompareLength(), 4u);
    EXPECT_EQ(five->getRefCount(), 2);
    unit->setModel(four);
    EXPECT_EQ(five->getRefCount(), 1);
    EXPECT_NE(unit->getMaterial(3), nullptr);
    EXPECT_EQ(unit->getName(), std::string("four"));
    unit->setModel(parts);
    EXPECT_EQ(unit->getPartCompareLength(), 12u);
    unit->setModel(limb);
    EXPECT_EQ(unit->mLODLowDist, 500.0f);
    EXPECT_EQ(unit->mLODMidDist, 200.0f);

    unit->setModel(nullptr);
    EXPECT_EQ(unit->getMaterialNum(), 0u);
    EXPECT_EQ(unit->getPartCompareLength(), 0u);
    EXPECT_EQ(unit->mLODLowDist, 1000.0f);
    EXPECT_EQ(unit->mLODMidDist, 3000.0f);
    f32 sphere[4];
    EXPECT_FALSE(unit->getBoundingSphere(sphere));
}

TEST_F(BaseModelTest, ViewMaskFollowsTheViewportsDrawnIn) {
    Owned<sCamera> cameras(kxNew<sCamera>());
    for (u32 i = 0; i < 3; ++i) cameras->getViewport(i).mVisible = true;
    uBaseModel* unit = makeUnit();
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setDraw(true);
    unit->setShown(true);
    unit->setDrawView(0b101);
    unit->noteDrawCompleted(0);
    unit->move();  // resets the drawn mask to the viewport mask
    unit->noteDrawStarted(0);  // culled in viewport 0
    unit->noteDrawStarted(2);
    unit->noteDrawCompleted(2);
    unit->move();
    EXPECT_EQ(unit->getViewDraw(), 0b100u);
    // Not drawn at all since: the bits stay.
    unit->move();
    EXPECT_EQ(unit->getViewDraw(), 0b100u);
    // An inactive camera viewport drops its bit.
    unit->noteDrawCompleted(0);
    cameras->getViewport(2).mVisible = false;
    unit->move();
    EXPECT_EQ(unit->getViewDraw(), 0b001u);
    unit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit->move();
    EXPECT_EQ(unit->getViewDraw(), 0u);
    EXPECT_EQ(unit->getDrawnMask(), 0b101u);
}

TEST_F(BaseModelTest, WorldBoundsAndMatrixFlags) {
    Model model = cube();
    model.sphere = {1, 0, 0, 2};
    model.boxMin = {0, -1, -1};
    model.boxMax = {2, 1, 3};
    rModel* shape = load("model\\shape", model);
    ASSERT_NE(shape, nullptr);
    uBaseModel* unit = makeUnit();
    unit->setModel(shape);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->mScale = KxVector3{1.0f, 3.0f, 2.0f, 0.0f};
    unit->mPos = KxVector3{0.0f, 0.0f, 5.0f, 0.0f};
    unit->move();
    f32 sphere[4];
    ASSERT_TRUE(unit->getBoundingSphere(sphere));
    EXPECT_FLOAT_EQ(sphere[0], 1.0f);
    EXPECT_FLOAT_EQ(sphere[1], 0.0f);
    EXPECT_FLOAT_EQ(sphere[2], 5.0f);
    EXPECT_FLOAT_EQ(sphere[3], 6.0f);
    // The box centre (1, 0, 1) placed by the world matrix; rows keep the scale.
    EXPECT_FLOAT_EQ(unit->mWorldObb.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObb.m[3][2], 5.0f + 2.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObb.m[1][1], 3.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObbHalf.z, 2.0f);
    EXPECT_FLOAT_EQ(unit->mLightReceiver.z, 5.0f);
    EXPECT_FLOAT_EQ(unit->mLightReceiver.w, 100.0f);

    struct Case {
        KxVector3 scale, pos;
        u32 bits;
    };
    const Case cases[] = {
        {{1, 1, 1, 0}, {0, 0, 0, 0}, 0},
        {{1, 1, 1, 0}, {0, 0, 5, 0}, uBaseModel::FLAG_B_TRANSLATION},
        {{2, 2, 2, 0}, {0, 0, 0, 0}, uBaseModel::FLAG_B_ROTATION},
    };
    for (const Case& c : cases) {
        unit->mScale = c.scale;
        unit->mPos = c.pos;
        unit->move();
        EXPECT_EQ(unit->getFlagB() & (uBaseModel::FLAG_B_ROTATION | uBaseModel::FLAG_B_TRANSLATION), c.bits);
    }
    unit->mQuat = KxQuaternion{0.0f, 0.7071068f, 0.0f, 0.7071068f};
    unit->mScale = KxVector3{1, 1, 1, 0};
    unit->move();
    EXPECT_EQ(unit->getFlagB() & uBaseModel::FLAG_B_ROTATION, uBaseModel::FLAG_B_ROTATION);
}

TEST_F(BaseModelTest, ParentsGiveTheDrawPositionAndModelParentsTheLightSphere) {
    Model model = cube();
    model.sphere = {0, 0, 0, 1};
    rModel* shape = load("model\\shape", model);
    ASSERT_NE(shape, nullptr);
    uBaseModel* root = makeUnit();
    uBaseModel* child = makeUnit();
    root->setModel(shape);
    child->setModel(shape);
    for (uBaseModel* unit : {root, child}) unit->setBeFlag(cUnit::BE_ALIVE);
    root->mPos = KxVector3{7.0f, 0.0f, 0.0f, 0.0f};
    root->mLightReceiver.w = 40.0f;
    root->move();
    child->setParent(root, -1);
    child->mPos = KxVector3{0.0f, 2.0f, 0.0f, 0.0f};
    child->move();
    KxVector4 at;
    child->getDrawPosition(&at);
    EXPECT_FLOAT_EQ(at.x, 7.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(child->mWorldSphere.y, 2.0f);

    child->setLightAttr(2);
    EXPECT_EQ(child->getLightReceiverSphere().w, 40.0f);
    // A parent that is no model unit: the unit's own sphere.
    Owned<uTestPlaced> plain(kxNew<uTestPlaced>());
    plain->setBeFlag(cUnit::BE_ALIVE);
    child->setParent(plain.get(), -1);
    EXPECT_EQ(child->getLightReceiverSphere().w, 100.0f);
    child->setParent(nullptr, -1);
}

TEST_F(BaseModelTest, CacheUpkeepCountsDownAndSnapshotsThePartBits) {
    rModel* parts = load("model\\parts", partsModel());
    ASSERT_NE(parts, nullptr);
    uBaseModel* unit = makeUnit();
    unit->setModel(parts);
    unit->rebuildDrawCommandCache();
    EXPECT_EQ(unit->getFreeEntryCountdown(), 16);
    for (u32 i = 0; i < uBaseModel::CACHE_ENTRIES; ++i) {
        EXPECT_EQ(unit->getCacheEntry(i).mLock.load(), uBaseModel::CACHE_FREE);
        EXPECT_EQ(unit->getCacheEntry(i).mpCommands, nullptr);
    }
    unit->setCacheMode(0);
    unit->setPartsDisp(false, 70);
    Owned<uBaseModel> off(kxNew<uBaseModel>());
    off->setCacheMode(0);
    off->maintainDrawCache();
    EXPECT_EQ(off->getFreeEntryCountdown(), 0);
    EXPECT_EQ(unit->getCacheRebuilds(), 1u);
    unit->flushDrawCommandCache();
    EXPECT_EQ(unit->getCacheFlushes(), 1u);
}
