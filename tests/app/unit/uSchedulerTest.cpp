// Schedules played by a scheduler unit: the frame's ends, looping and
// backward play, event keys, markers and their adjustment, interpolation,
// unit tracks, and the checks that refuse a bad schedule file.
#include "app/unit/uScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <memory>

#include "app/support/FakeMachine.h"
#include "app/support/ScheduleFile.h"
#include "app/support/TestedMain.h"
#include "app/unit/rScheduler.h"
#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

// What the schedules of these tests drive.
class uScheduleTarget : public cUnit {
    KX_DECLARE_CLASS(uScheduleTarget)

public:
    void buildPropertyList(KxPropertyList& list) override {
        cUnit::buildPropertyList(list);
        list.add(KxProperty::field(this, "mInt", KX_PROP_TYPE_S32, &mInt));
        list.add(KxProperty::field(this, "mFloat", KX_PROP_TYPE_F32, &mFloat));
        list.add(KxProperty::event<&uScheduleTarget::hit>(this, "Hit", 0));
    }
    void hit(u32 argument) { mHits += argument; }

    s32 mInt = 0;
    f32 mFloat = 0.0f;
    u32 mHits = 0;
};

KX_DEFINE_CLASS(uScheduleTarget, cUnit, 0);

namespace {

template <class T>
struct Deleter {
    void operator()(T* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter<T>>;

ScheduleKey key(u32 frame, u32 mode, auto value) { return ScheduleKey{frame, mode, keyValue(value)}; }

// Track 0 makes the target on line 1; value tracks name it as parent.
ScheduleTrack targetTrack(u32 line = 1) {
    ScheduleTrack track;
    track.mKind = rScheduler::KIND_UNIT;
    track.mLineOrParent = line;
    track.mName = "target";
    track.mClassId = uScheduleTarget::DTI.getId();
    return track;
}

ScheduleTrack valueTrack(u8 kind, u8 type, const char* name, std::vector<ScheduleKey> keys) {
    ScheduleTrack track;
    track.mKind = kind;
    track.mPropertyType = type;
    track.mName = name;
    track.mKeys = std::move(keys);
    return track;
}

class uSchedulerTest : public ::testing::Test {
protected:
    // Loads the file into a schedule that the scheduler plays, looping,
    // paused, one frame of delta per move.
    bool play(ScheduleFile& file) {
        mBytes = file.build();
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        mpSchedule.reset(kxNew<rScheduler>());
        if (!mpSchedule->load(stream)) return false;
        mpScheduler->setScheduler(mpSchedule.get());
        return true;
    }
    uScheduleTarget* target() { return static_cast<uScheduleTarget*>(mpScheduler->getUnit(0)); }
    void at(f32 frame) {
        mpScheduler->setFrameF(frame);
        mpScheduler->move();
    }

    FakeMachine mMachine;
    TestedMainPtr mpMain = makeTestedMain();
    Owned<sUnit> mpUnits{kxNew<sUnit>()};
    std::vector<u8> mBytes;
    Owned<rScheduler> mpSchedule;
    Owned<uScheduler> mpScheduler{kxNew<uScheduler>()};
};

TEST_F(uSchedulerTest, AHundredFramesLoopBackToZeroAndApplyTheFirstKeysAgain) {
    ScheduleFile file;
    file.mTracks = {targetTrack(), valueTrack(rScheduler::KIND_INT, KX_PROP_TYPE_S32, "mInt", {key(0, 0, s32(5))})};
    ASSERT_TRUE(play(file));
    mpScheduler->setPause(false);
    for (u32 frame = 0; frame < 100; ++frame) {
        ASSERT_FLOAT_EQ(mpScheduler->getFrameF(), f32(frame));
        mpScheduler->move();
    }
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 0.0f);
    ASSERT_NE(target(), nullptr);
    target()->mInt = 0;
    mpScheduler->move();
    EXPECT_EQ(target()->mInt, 5) << "the frame-0 keys apply again after the wrap";

    mpScheduler->mLoop = false;
    for (u32 i = 0; i < 101; ++i) mpScheduler->move();
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 100.0f);
    target()->mInt = -1;
    mpScheduler->move();
    EXPECT_EQ(target()->mInt, -1) << "nothing is evaluated again at the end";
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 100.0f);

    mpScheduler->mLoop = true;
    mpScheduler->mSpeed = -1.0f;
    at(0.0f);
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 100.0f) << "backwards past 0 wraps to the frame count";
}

TEST_F(uSchedulerTest, AnEventKeyAppliesInTheFrameThatReachesItOrExactlyOnIt) {
    ScheduleFile file;
    file.mTracks = {targetTrack(),
                    valueTrack(rScheduler::KIND_INT, KX_PROP_TYPE_S32, "mInt", {key(10, rScheduler::MODE_EVENT, s32(1))}),
                    valueTrack(rScheduler::KIND_EVENT, KX_PROP_TYPE_EVENT32, "Hit", {key(10, 0, u32(3))})};
    ASSERT_TRUE(play(file));
    at(9.5f);
    EXPECT_EQ(target()->mInt, 0);
    EXPECT_EQ(target()->mHits, 0u) << "no key lies at or before the frame";
    const std::pair<f32, s32> steps[] = {{10.5f, 1}, {10.7f, 0}, {10.0f, 1}};
    for (const auto& [frame, applied] : steps) {
        target()->mInt = 0;
        at(frame);
        EXPECT_EQ(target()->mInt, applied) << frame;
    }
    EXPECT_EQ(target()->mHits, 9u) << "the event fires with its argument at every evaluation past its key";
}

TEST_F(uSchedulerTest, MarkersHoldTheFrameBeforeThemAndPlaceTheFrame) {
    ScheduleFile file;
    ScheduleTrack markers;
    markers.mKeys = {key(30, 0, u8(0)), key(60, 0, u8(0))};
    markers.mKeys[0].mValue.clear();
    markers.mKeys[1].mValue.clear();
    file.mTracks = {targetTrack(),
                    valueTrack(rScheduler::KIND_FLOAT, KX_PROP_TYPE_F32, "mFloat",
                               {key(0, rScheduler::MODE_LINEAR, 0.0f), key(100, 0, 100.0f)}),
                    markers};
    file.mMarkerTrack = 2;
    ASSERT_TRUE(play(file));
    at(29.6f);
    EXPECT_FLOAT_EQ(target()->mFloat, 29.0f) << "evaluated at 29 until the marker is reached";
    at(30.0f);
    EXPECT_FLOAT_EQ(target()->mFloat, 30.0f);
    mpScheduler->setFrameF(45.0f);
    EXPECT_EQ(mpScheduler->getMarkerNo(), 0u);
    EXPECT_FLOAT_EQ(mpScheduler->getMarkerFrame(), 15.0f);
    mpScheduler->setMarkerFrame(40.0f);
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 59.0f);
    mpScheduler->setMarkerNo(7);
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 60.0f) << "past the end: the last marker";
    mpScheduler->setMarkerFrame(90.0f);
    EXPECT_FLOAT_EQ(mpScheduler->getFrameF(), 99.0f);
    mpScheduler->setFrameF(10.0f);
    EXPECT_EQ(mpScheduler->getMarkerNo(), 0u) << "before the first marker";
}

TEST_F(uSchedulerTest, AFrameThatIsNotFiniteOrPastEveryKeyAppliesNothing) {
    ScheduleFile file;
    file.mTracks = {targetTrack(), valueTrack(rScheduler::KIND_INT, KX_PROP_TYPE_S32, "mInt",
                                              {key(0, 0, s32(5)), key(10, 0, s32(7))})};
    ASSERT_TRUE(play(file));
    at(12.0f);
    ASSERT_EQ(target()->mInt, 7);
    target()->mInt = 1;
    for (f32 frame : {-INFINITY, INFINITY, NAN, -1.0e30f, 1.0e30f}) {
        at(frame);
        EXPECT_EQ(target()->mInt, 1) << frame;
    }
}

TEST_F(uSchedulerTest, KeysInterpolateByTheirModes) {
    ScheduleFile file;
    file.mTracks = {targetTrack(), valueTrack(rScheduler::KIND_INT, KX_PROP_TYPE_S32, "mInt", {}),
                    valueTrack(rScheduler::KIND_FLOAT, KX_PROP_TYPE_F32, "mFloat", {})};
    struct Case {
        std::vector<ScheduleKey> ints, floats;
        f32 frame;
        s32 wantInt;
        f32 wantFloat;
    };
    const Case cases[] = {
        // Linear: 2.5 truncated; floats exact.
        {{key(0, 3, s32(0)), key(4, 0, s32(10))}, {key(0, 3, 0.0f), key(4, 0, 10.0f)}, 1.0f, 2, 2.5f},
        // Offset: whole frames for integers, the fraction for floats.
        {{key(10, 1, s32(3))}, {key(10, 4, 3.0f)}, 12.5f, 5, 5.5f},
        // Spline: Catmull-Rom with the next key standing in past the end;
        // integers interpolate linearly.
        {{key(0, 5, s32(0)), key(10, 5, s32(10)), key(20, 0, s32(20))},
         {key(0, 5, 0.0f), key(10, 5, 10.0f), key(20, 0, 20.0f)},
         15.0f, 15, 15.625f},
        // The last key steps; an unknown mode sets no integer.
        {{key(0, 9, s32(7))}, {key(0, 9, 7.0f)}, 3.0f, -1, 7.0f},
    };
    for (const Case& c : cases) {
        file.mTracks[1].mKeys = c.ints;
        file.mTracks[2].mKeys = c.floats;
        ASSERT_TRUE(play(file));
        mpScheduler->move();  // makes the target
        target()->mInt = -1;
        at(c.frame);
        EXPECT_EQ(target()->mInt, c.wantInt) << c.frame;
        EXPECT_FLOAT_EQ(target()->mFloat, c.wantFloat) << c.frame;
    }
}

TEST_F(uSchedulerTest, UnitTracksKeepTheirUnitOnTheirLineAndRefuseOthers) {
    ScheduleFile file;
    ScheduleTrack beyond = targetTrack(40);
    beyond.mName = "far";
    ScheduleTrack notAUnit = targetTrack();
    notAUnit.mClassId = rScheduler::DTI.getId();
    ScheduleTrack grouped = targetTrack(2);
    grouped.mGroupMask = 0x6;
    file.mTracks = {targetTrack(), beyond, notAUnit, grouped};
    ASSERT_TRUE(play(file));
    mpScheduler->setShown(true);
    mpScheduler->move();
    ASSERT_EQ(mpScheduler->getUnitNum(), 4u);
    cUnit* unit = mpScheduler->getUnit(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getMoveLine(), 1u);
    EXPECT_TRUE(unit->isShown()) << "the scheduler's shown bit is copied";
    EXPECT_EQ(mpScheduler->getUnit(1), nullptr) << "a line beyond the manager's switches the track off";
    EXPECT_EQ(mpScheduler->getUnit(2), nullptr) << "only unit classes are made";
    ASSERT_NE(mpScheduler->getUnit(3), nullptr);
    EXPECT_EQ(mpScheduler->getUnit(3)->mUnitGroup, 0x6u);
    EXPECT_EQ(mpScheduler->findUnitTrack(&cUnit::DTI, "far"), 1u);
    EXPECT_EQ(mpScheduler->findUnitTrack(&uScheduleTarget::DTI, "target"), 0u);
    EXPECT_EQ(mpScheduler->findUnitTrack(&rScheduler::DTI, "target"), uScheduler::NO_INDEX);
    KxPropertyList list;
    mpScheduler->buildPropertyList(list);
    const KxProperty* unitList = list.findByName("mpUnitList");
    ASSERT_NE(unitList, nullptr);
    EXPECT_EQ(unitList->getArrayCount(), 4u);
    EXPECT_EQ(unitList->getObject(), unit);

    mpScheduler->setScheduler(nullptr);
    EXPECT_EQ(unit->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "detaching asks the units to go";
}

TEST_F(uSchedulerTest, PausingAndUnpausingEvaluatesOnceMore) {
    ScheduleFile file;
    file.mTracks = {targetTrack(), valueTrack(rScheduler::KIND_INT, KX_PROP_TYPE_S32, "mInt", {key(0, 0, s32(4))})};
    ASSERT_TRUE(play(file));
    mpScheduler->move();
    target()->mInt = 0;
    mpScheduler->move();
    EXPECT_EQ(target()->mInt, 0) << "an unchanged frame is not evaluated";
    mpScheduler->setPause(false);
    mpScheduler->setPause(true);
    mpScheduler->move();
    EXPECT_EQ(target()->mInt, 4);
}

// Every offset, count and index of the file is checked at load.
TEST(rSchedulerLoadTest, ABadOffsetCountOrIndexFailsTheLoad) {
    ScheduleFile file;
    ScheduleTrack text = valueTrack(rScheduler::KIND_STRING, KX_PROP_TYPE_STRING, "mText", {key(0, 0, u64(0))});
    text.mPoolValues = {"hello"};
    ScheduleTrack reference = valueTrack(rScheduler::KIND_UNIT_REF, KX_PROP_TYPE_CLASSREF, "mRef", {key(0, 0, u32(1))});
    file.mTracks = {targetTrack(), text, reference};
    const std::vector<u8> good = file.build();
    const std::vector<u32> records = file.mTrackOffsets;
    auto loads = [](std::vector<u8> bytes) {
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        Owned<rScheduler> schedule(kxNew<rScheduler>());
        return schedule->load(stream);
    };
    ASSERT_TRUE(loads(good));
    using Patch = std::function<void(std::vector<u8>&)>;
    const std::pair<const char*, Patch> cases[] = {
        {"magic", [](auto& b) { b[0] = 'X'; }},
        {"version", [](auto& b) { ScheduleFile::put<u16>(b, 4, 21); }},
        {"track count", [](auto& b) { ScheduleFile::put<u16>(b, 6, 40); }},
        {"marker index", [](auto& b) { ScheduleFile::put<u32>(b, 16, 3); }},
        {"pool offset", [](auto& b) { ScheduleFile::put<u64>(b, 24, b.size() + 8); }},
        {"name offset", [&](auto& b) { ScheduleFile::put<u64>(b, records[0] + 8, b.size()); }},
        {"unterminated name", [&](auto& b) { b.back() = 'x'; }},
        {"key count", [&](auto& b) { ScheduleFile::put<u16>(b, records[1] + 2, 900); }},
        {"key frames", [&](auto& b) { ScheduleFile::put<u64>(b, records[1] + 32, b.size() - 2); }},
        {"values", [&](auto& b) { ScheduleFile::put<u64>(b, records[1] + 40, u64(-4)); }},
        {"parent index", [&](auto& b) { ScheduleFile::put<u32>(b, records[2] + 4, 3); }},
        {"unit reference", [&](auto& b) {
             u64 values;
             std::memcpy(&values, b.data() + records[2] + 40, 8);
             ScheduleFile::put<u32>(b, values, 3);
         }},
        {"text offset", [&](auto& b) {
             u64 values;
             std::memcpy(&values, b.data() + records[1] + 40, 8);
             ScheduleFile::put<u64>(b, values, u64(b.size()));
         }},
    };
    for (const auto& [name, patch] : cases) {
        std::vector<u8> bytes = good;
        patch(bytes);
        EXPECT_FALSE(loads(bytes)) << name;
    }
    EXPECT_FALSE(loads({'S', 'D', 'L'})) << "shorter than the header";
}

}  // namespace
