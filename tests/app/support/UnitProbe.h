#pragma once
// The unit manager's test fixture: probe units that log their passes, and a
// manager of 32 lines under a tested main system on a fake machine of one or
// five processors. Each executable that includes it defines uProbe's record
// and its draw once (see uProbe::draw).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "app/unit/sUnit.h"

class cDraw;

namespace {

// What the probes did, in order, as "name:event".
std::vector<std::string> gLog;
std::atomic<u32> gDestroyed{0};

}  // namespace

// A unit that logs its passes (serial use) and counts them (any thread).
class uProbe : public cUnit {
    KX_DECLARE_CLASS(uProbe)

public:
    ~uProbe() override { gDestroyed.fetch_add(1); }
    void init() override {
        mInitThread = sMain::getInstance() != nullptr ? sMain::getInstance()->getJobThreadNo() : -2;
        note("init");
    }
    u64 getClassUnitGroup() override { return mClassGroup; }
    void move() override {
        mMoves.fetch_add(1);
        note("move");
        if (mOnMove) mOnMove(this);
    }
    void postMove() override { note("postMove"); }
    void update() override {
        mUpdates.fetch_add(1);
        note("update");
    }
    // Counts and records its draws. Only the draw layer's tests draw, so the
    // test file of each executable defines it.
    void draw(cDraw& context) override;

    std::string mName;
    bool mLogged = true;
    u64 mClassGroup = 0;
    std::function<void(uProbe*)> mOnMove;
    std::atomic<u32> mMoves{0};
    std::atomic<u32> mUpdates{0};
    std::atomic<u32> mDraws{0};
    s32 mInitThread = -3;

private:
    void note(const char* event) {
        if (mLogged) gLog.push_back(mName + ":" + event);
    }
};

namespace {

constexpr u64 kEffectGroup = 16;  // class group bit 4

struct UnitManagerDeleter {
    void operator()(sUnit* units) const { kxDelete(units); }
};
using UnitManagerPtr = std::unique_ptr<sUnit, UnitManagerDeleter>;

// A main system on `logical` processors (4 job threads on 5) with a unit manager of 32 lines.
class sUnitTest : public ::testing::Test {
protected:
    explicit sUnitTest(u32 logical = 1) : mMachine(logical), mpMain(makeTestedMain()) {}
    void SetUp() override {
        gLog.clear();
        gDestroyed = 0;
        mpUnits.reset(kxNew<sUnit>());  // 32 lines, 64 groups
    }
    void TearDown() override { mpUnits.reset(); }

    uProbe* probe(const char* name, u32 line, u64 mask = 0) {
        uProbe* unit = kxNew<uProbe>();
        unit->mName = name;
        EXPECT_TRUE(mpUnits->addUnit(line, unit, mask));
        return unit;
    }
    // The three unit passes of one frame, after the frame step.
    void frame() {
        mpMain->frameStep();
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
    std::vector<cUnit*> lineUnits(u32 line) {
        std::vector<cUnit*> units;
        for (cUnit* u = mpUnits->getMoveLine(line).mpHead; u != nullptr; u = u->getNext()) units.push_back(u);
        return units;
    }
    std::vector<KxObject*> groupUnits(u32 group) {
        const KxArray& array = mpUnits->getUnitGroup(group).mUnits;
        return std::vector<KxObject*>(array.data(), array.data() + array.getLength());
    }

    FakeMachine mMachine;
    TestedMainPtr mpMain;
    UnitManagerPtr mpUnits;
};

class sUnitParallelTest : public sUnitTest {
protected:
    sUnitParallelTest() : sUnitTest(5) {}
};

}  // namespace
