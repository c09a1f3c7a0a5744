// The grass-wind resource ("grw") from the grass fixture writer: loads,
// refusals, saves, track sampling, and the binder playing tracks into a
// wind's properties.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/grass/rGrassWind.h"
#include "fx/grass/uGrassWind.h"
#include "grass_fixture/GrassFixture.h"

namespace {

using nGrassFixture::grwKey;

bool load(rGrassWind& resource, std::vector<uint8_t> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

nGrassFixture::Grw twoTracks() {
    nGrassFixture::Grw grw;
    grw.dti = 0x1234;
    grw.maxFrame = 40;
    grw.priority = 200;
    grw.loop = true;
    grw.sets.push_back({"mAmplification", 6.0f, 2.0f, {grwKey(10, 0), grwKey(20, 65535)}});
    grw.sets.push_back({"", 1.0f, 0.0f, {}});
    return grw;
}

// A unit whose property list holds the unit itself as a nested object.
class uSelfHoldingTestUnit : public cUnit {
    KX_DECLARE_CLASS(uSelfHoldingTestUnit)

public:
    void buildPropertyList(KxPropertyList& list) override {
        cUnit::buildPropertyList(list);
        list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_F32, &mValue));
        list.add(KxProperty::field(this, "mSelf", KX_PROP_TYPE_CLASS, this));
    }
    f32 mValue = 0.0f;
};
KX_DEFINE_CLASS(uSelfHoldingTestUnit, cUnit, 0);

TEST(GrassWindResourceTest, AFileLoadsItsFieldsAndSavesTheSameBytes) {
    const std::vector<uint8_t> bytes = nGrassFixture::writeGrw(twoTracks());
    rGrassWind resource;
    EXPECT_EQ(resource.getAttr(), 0x12u);
    EXPECT_EQ(resource.mDTI, uGrassWindDirection::DTI.getId());
    EXPECT_STREQ(resource.getExtension(), "grw");
    ASSERT_TRUE(load(resource, bytes));
    EXPECT_EQ(resource.mDTI, 0x1234u);
    EXPECT_EQ(resource.mMaxFrame, 40u);
    EXPECT_EQ(resource.mPriority, 200u);
    EXPECT_TRUE(resource.mLoop);
    EXPECT_FALSE(resource.mAutoDeath);
    ASSERT_EQ(resource.getParamSetNum(), 2u);
    const rGrassWind::cParamSet* set = resource.getParamSet(0);
    EXPECT_STREQ(set->mName.text(), "mAmplification");
    EXPECT_EQ(set->mMax, 6.0f);
    EXPECT_EQ(set->mMin, 2.0f);
    ASSERT_EQ(set->mParamNum, 2u);
    EXPECT_EQ(set->getKeys()[1], grwKey(20, 65535));
    EXPECT_STREQ(resource.getParamSet(1)->mName.text(), "");

    KxMemoryStream saved;
    ASSERT_TRUE(resource.save(saved));
    const u8* out = saved.getBuffer();
    EXPECT_EQ(std::vector<uint8_t>(out, out + saved.tell()), bytes);
}

TEST(GrassWindResourceTest, DamagedFilesAreRefusedAndLeaveTheResourceAsItWas) {
    struct Case {
        const char* what;
        nGrassFixture::Grw file;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change) {
        nGrassFixture::Grw grw = twoTracks();
        change(grw);
        cases.push_back({what, grw});
    };
    add("version 3397", [](auto& g) { g.version = 3397; });
    add("wrong magic", [](auto& g) { g.magic = 0x00575248; });
    add("a name of 256 bytes", [](auto& g) { g.sets[0].name = std::string(256, 'a'); });
    add("a name length past the end", [](auto& g) { g.sets[1].lengthOverride = 1000; });
    add("a set count the file cannot hold", [](auto& g) { g.countOverride = 0xFFFFFFFF; });
    add("one set more than written", [](auto& g) { g.countOverride = 3; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rGrassWind resource;
        nGrassFixture::Grw kept;
        kept.sets.push_back({"mFrequency", 1.0f, 0.0f, {}});
        ASSERT_TRUE(load(resource, nGrassFixture::writeGrw(kept)));
        EXPECT_FALSE(load(resource, nGrassFixture::writeGrw(c.file)));
        ASSERT_EQ(resource.getParamSetNum(), 1u);
        EXPECT_STREQ(resource.getParamSet(0)->mName.text(), "mFrequency");
        EXPECT_EQ(resource.mMaxFrame, 100u);
    }
    // A key count past the end, and every cut of a good file.
    nGrassFixture::Grw grw = twoTracks();
    std::vector<uint8_t> bytes = nGrassFixture::writeGrw(grw);
    const size_t countAt = 26 + 4 + 15 + 8;
    bytes[countAt] = 100;
    rGrassWind resource;
    EXPECT_FALSE(load(resource, bytes));
    bytes = nGrassFixture::writeGrw(grw);
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(resource.loadBytes(bytes.data(), size)) << size;
    }
    grw.sets[0].name = std::string(255, 'a');
    EXPECT_TRUE(load(resource, nGrassFixture::writeGrw(grw))) << "255 characters fit the buffer";
    EXPECT_EQ(resource.getParamSet(0)->mName.length(), 255u);
}

TEST(GrassWindResourceTest, TracksSampleBetweenTheirKeys) {
    EXPECT_EQ(rGrassWind::cParamSet::keyFrame(0x15FFFE), 10u);
    EXPECT_EQ(rGrassWind::cParamSet::keyValue(0x15FFFE) * 65535.0f, 65535.0f * 1.5259022e-05f * 65535.0f);
    EXPECT_NEAR(rGrassWind::cParamSet::keyValue(0x15FFFE), 1.0f, 1e-6f);
    rGrassWind::cParamSet set;
    set.mMin = 2.0f;
    set.mMax = 6.0f;
    EXPECT_EQ(set.evaluate(7.0f), 2.0f) << "no keys: mMin";
    const u32 keys[] = {grwKey(10, 0), grwKey(20, 65535)};
    ASSERT_TRUE(set.setKeys(keys, 2));
    const struct {
        f32 time, value;
    } samples[] = {{12.5f, 3.0f}, {0.0f, 2.0f}, {10.0f, 2.0f}, {19.99f, 5.996f}, {20.0f, 6.0f}, {500.0f, 6.0f}};
    for (const auto& s : samples) EXPECT_NEAR(set.evaluate(s.time), s.value, 1e-4f) << s.time;
    const u32 one = grwKey(30, 16384);
    ASSERT_TRUE(set.setKeys(&one, 1));
    for (f32 time : {0.0f, 30.0f, 1000.0f}) EXPECT_NEAR(set.evaluate(time), 2.0f + 4.0f * 16384 / 65535, 1e-5f);
    EXPECT_FALSE(set.setKeys(&one, 0x40000000u)) << "a count whose bytes overflow 32 bits";
    EXPECT_NEAR(set.evaluate(0.0f), 2.0f + 4.0f * 16384 / 65535, 1e-5f) << "the keys held stay";
}

TEST(GrassWindResourceTest, TheBinderBindsWritableFloatsByNameNestedOnesIncluded) {
    nGrassFixture::Grw grw;
    grw.maxFrame = 1000;
    grw.sets.push_back({"mBasePhaseSpeed", 1.0f, 0.0f, {grwKey(0, 65535)}});
    grw.sets.push_back({"mWindGroup", 9.0f, 9.0f, {}});
    grw.sets.push_back({"mPhaseSpeed", 9.0f, 9.0f, {}});
    grw.sets.push_back({"mAmplification", 7.0f, 7.0f, {}});
    grw.sets.push_back({"mAmplification", 8.0f, 8.0f, {}});
    grw.sets.push_back({"mamplification", 9.0f, 9.0f, {}});
    rGrassWind resource;
    ASSERT_TRUE(load(resource, nGrassFixture::writeGrw(grw)));
    uGrassWindDirection wind;
    wind.setResource(&resource);
    EXPECT_EQ(wind.mPriority, 127u);
    ASSERT_EQ(wind.mBinder.mBindNum, 3u);
    EXPECT_EQ(wind.mBinder.mBindings[0].mpSet, resource.getParamSet(3)) << "registration order of the properties";
    EXPECT_EQ(wind.mBinder.mBindings[1].mpSet, resource.getParamSet(4)) << "a property takes several sets";
    EXPECT_EQ(wind.mBinder.mBindings[2].mpSet, resource.getParamSet(0));
    wind.mBinder.update(1.0f);
    EXPECT_EQ(wind.mParam.mBasePhaseSpeed, 1.0f);
    EXPECT_EQ(wind.mAmplification, 8.0f);
    EXPECT_EQ(wind.mWindGroup, 1u);
    EXPECT_EQ(wind.mParam.mPhaseSpeed, 0.0f);
    EXPECT_EQ(wind.mBinder.mPlayTime, 1.0f);
    wind.setResource(nullptr);
}

TEST(GrassWindResourceTest, TheBinderStaysInsideItsTablesAndEndsOnAnObjectHoldingItself) {
    rGrassWind resource;
    for (u32 i = 0; i < 40; ++i) {
        auto* set = static_cast<rGrassWind::cParamSet*>(rGrassWind::cParamSet::DTI.newInstance());
        set->mName = "mAmplification";
        resource.addParamSet(set);
    }
    uGrassWindPoint wind;
    wind.mBinder.bind(&wind, &resource);
    EXPECT_EQ(wind.mBinder.mBindNum, cGrassParamBinder::MAX_BINDINGS);

    rGrassWind late;
    for (u32 i = 0; i < 130; ++i) {
        auto* set = static_cast<rGrassWind::cParamSet*>(rGrassWind::cParamSet::DTI.newInstance());
        set->mName = i == 129 ? "mValue" : "none";
        late.addParamSet(set);
    }
    uSelfHoldingTestUnit unit;
    cGrassParamBinder binder;
    binder.bind(&unit, &late);
    EXPECT_EQ(binder.mBindNum, 0u) << "set 129 has no used-flag";

    rGrassWind first;
    auto* set = static_cast<rGrassWind::cParamSet*>(rGrassWind::cParamSet::DTI.newInstance());
    set->mName = "mValue";
    set->mMin = set->mMax = 4.0f;
    first.addParamSet(set);
    binder.bind(&unit, &first);
    ASSERT_EQ(binder.mBindNum, 1u);
    binder.update(1.0f);
    EXPECT_EQ(unit.mValue, 4.0f);
}

TEST(GrassWindResourceTest, AtTheEndTheUnitAsksForDeletionAndRestartsInTheSameFrame) {
    nGrassFixture::Grw grw;
    grw.maxFrame = 10;
    grw.loop = true;
    grw.autoDeath = true;
    grw.priority = 40;
    grw.sets.push_back({"mAmplification", 10.0f, 0.0f, {grwKey(0, 0), grwKey(10, 65535)}});
    rGrassWind resource;
    ASSERT_TRUE(load(resource, nGrassFixture::writeGrw(grw)));
    uGrassWindLine wind;
    wind.setBeFlag(cUnit::BE_ALIVE);
    wind.setResource(&resource);
    EXPECT_EQ(wind.mPriority, 40u);
    wind.mBinder.update(4.0f);
    EXPECT_FLOAT_EQ(wind.mAmplification, 4.0f) << "the first sample is taken after the first delta";
    EXPECT_EQ(wind.getBeFlag(), u32(cUnit::BE_ALIVE));
    wind.mBinder.update(6.0f);
    EXPECT_FLOAT_EQ(wind.mAmplification, 10.0f);
    EXPECT_EQ(wind.getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(wind.mBinder.mPlayTime, 0.0f);
    wind.mAmplification = 1.0f;
    wind.init();
    EXPECT_EQ(wind.mBinder.mBindNum, 1u) << "init binds again";
    EXPECT_EQ(wind.mBinder.mPlayTime, 0.0f);
    wind.setResource(nullptr);
    wind.mBinder.mPlayTime = 0.0f;
    wind.updateParams();
    EXPECT_EQ(wind.mAmplification, 1.0f) << "without a resource the properties keep their values";
}

}  // namespace
