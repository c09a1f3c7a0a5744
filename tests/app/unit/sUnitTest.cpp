#include "app/unit/sUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/support/UnitProbe.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/sSyncPoint.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uProbe, cUnit, 0);

// The shell's tests never draw: the draw pass's tests live with the draw
// layer (tests/model/draw/UnitDrawPassTest.cpp).
void uProbe::draw(cDraw&) { mDraws.fetch_add(1); }

namespace {

// ---- Construction and names ----

TEST_F(sUnitTest, ConstructionSetsLinesMasksAndNames) {
    EXPECT_EQ(sUnit::getInstance(), mpUnits.get());
    EXPECT_EQ(mpUnits->getMoveLineNum(), 32u);
    EXPECT_EQ(mpUnits->mMoveGroupMask, ~0ull);
    EXPECT_EQ(mpUnits->mDrawGroupMask, ~0ull);
    EXPECT_TRUE(mpUnits->getCacheState());
    EXPECT_TRUE(mpUnits->mDrawCommandCacheEnable);
    const sUnit::MoveLine& line = mpUnits->getMoveLine(0);
    EXPECT_EQ(line.getFlags(), 1u | 4u | 127u << 3);
    EXPECT_FLOAT_EQ(line.mDeltaTime, 1.0f);

    struct Name {
        u32 index;
        const char* group;
        const char* line;
    };
    for (const Name& c : {Name{0, "SystemFilter", "Line0"}, Name{1, "SystemShadow", "Line1"},
                          Name{4, "SystemEffect", "Line4"}, Name{5, "SystemBaseModel", "Line5"},
                          Name{6, "SystemGroup6", "Line6"}, Name{15, "SystemGroup15", "Line15"},
                          Name{16, "Group16", "Line16"}, Name{63, "Group63", "Line63"},
                          Name{64, "undefined", "Undefined"}, Name{1000, "undefined", "Undefined"}}) {
        EXPECT_STREQ(mpUnits->getUnitGroupName(c.index), c.group) << c.index;
        EXPECT_STREQ(mpUnits->getMoveLineName(c.index), c.line) << c.index;
    }
    EXPECT_STREQ(mpUnits->getUnitGroup(5).mName, "SystemBaseModel");

    KxPropertyList list;
    mpUnits->buildPropertyList(list);
    EXPECT_NE(list.findByName("Draw Command Cache Enable"), nullptr);
    EXPECT_NE(list.findByName("Flush Draw Command Cache All Unit"), nullptr);
    EXPECT_NE(list.findByName("mMoveLine"), nullptr);
}

// ---- Filing ----

TEST_F(sUnitTest, AddUnitAppendsFilesGroupsAndRefusesBadInput) {
    uProbe* a = probe("a", 3, 1ull << 20);
    uProbe* b = probe("b", 3);
    b->mClassGroup = kEffectGroup;
    mpUnits->setUnitGroup(b, 0);  // mask 0: the default groups (none) plus the class group
    uProbe* c = probe("c", 3, 1ull << 20 | 1ull << 63);

    EXPECT_EQ(lineUnits(3), (std::vector<cUnit*>{a, b, c}));
    EXPECT_EQ(mpUnits->getMoveLine(3).mpTail, c);
    EXPECT_EQ(mpUnits->getMoveLine(3).getUnitNum(), 3u);
    EXPECT_EQ(a->getMoveLine(), 3u);
    EXPECT_EQ(a->getBeFlag(), cUnit::BE_NEW);  // filing does not bring a unit to life
    EXPECT_EQ(b->mUnitGroup, kEffectGroup);
    EXPECT_EQ(groupUnits(20), (std::vector<KxObject*>{a, c}));
    EXPECT_EQ(groupUnits(63), (std::vector<KxObject*>{c}));
    EXPECT_EQ(groupUnits(4), (std::vector<KxObject*>{b}));

    // Line indices come from data: every one from mMoveLineNum on is refused
    // and nothing past the lines in use is written.
    uProbe* stray = kxNew<uProbe>();
    for (u32 bad : {32u, 63u, 64u, 127u, 0xFFFFFFFFu}) EXPECT_FALSE(mpUnits->addUnit(bad, stray, 1)) << bad;
    EXPECT_FALSE(mpUnits->addUnit(0, nullptr, 1));
    EXPECT_FALSE(mpUnits->addUnit(4, a, 0));  // already in line 3
    EXPECT_EQ(lineUnits(3).size(), 3u);
    EXPECT_EQ(stray->getMoveLine(), cUnit::MOVE_LINE_NONE);
    EXPECT_EQ(stray->mUnitGroup, 0u);
    for (u32 line = 32; line < sUnit::MAX_MOVE_LINES; ++line) EXPECT_EQ(mpUnits->getMoveLine(line).mpHead, nullptr);

    uProbe* child = kxNew<uProbe>();
    EXPECT_TRUE(mpUnits->addUnitInheritGroup(7, child, c));
    EXPECT_EQ(child->mUnitGroup, c->mUnitGroup);
    uProbe* orphan = kxNew<uProbe>();
    EXPECT_TRUE(mpUnits->addUnitInheritGroup(7, orphan, nullptr));
    EXPECT_EQ(orphan->mUnitGroup, 0u);
    kxDelete(stray);
}

TEST_F(sUnitTest, RemoveUnitFixesEveryLinkAndKeepsStateAndGroups) {
    struct Case {
        const char* what;
        int removed;
        std::vector<int> left;
    };
    for (const Case& c : {Case{"head", 0, {1, 2}}, Case{"middle", 1, {0, 2}}, Case{"tail", 2, {0, 1}}}) {
        uProbe* units[3] = {probe("0", 2, 2), probe("1", 2, 2), probe("2", 2, 2)};
        cUnit* removed = units[c.removed];
        ASSERT_TRUE(mpUnits->removeUnit(removed)) << c.what;
        std::vector<cUnit*> expected;
        for (int i : c.left) expected.push_back(units[i]);
        EXPECT_EQ(lineUnits(2), expected) << c.what;
        EXPECT_EQ(mpUnits->getMoveLine(2).mpTail, expected.back()) << c.what;
        EXPECT_EQ(expected.front()->getPrev(), nullptr) << c.what;
        EXPECT_EQ(removed->getMoveLine(), cUnit::MOVE_LINE_NONE) << c.what;
        EXPECT_EQ(removed->getNext(), nullptr);
        EXPECT_EQ(removed->getPrev(), nullptr);
        EXPECT_EQ(removed->mUnitGroup, 2u) << c.what;
        EXPECT_EQ(removed->getBeFlag(), cUnit::BE_NEW);
        EXPECT_FALSE(mpUnits->removeUnit(removed)) << c.what;  // in no line now
        // Moving it to another line is remove then add.
        EXPECT_TRUE(mpUnits->addUnit(9, removed, 2));
        mpUnits->clear();
        EXPECT_EQ(mpUnits->getMoveLine(2).mpHead, nullptr);
        EXPECT_EQ(mpUnits->getMoveLine(2).mpTail, nullptr);
    }
    EXPECT_FALSE(mpUnits->removeUnit(nullptr));
}

TEST_F(sUnitTest, GroupsGrowKeepOrderAndRefileOnlyLiveUnits) {
    std::vector<KxObject*> expected;
    for (int i = 0; i < 40; ++i) expected.push_back(probe("g", 0, 1ull << 10));
    ASSERT_EQ(groupUnits(10), expected);
    EXPECT_GE(mpUnits->getUnitGroup(10).mUnits.getCapacity(), 40u);

    auto* moved = static_cast<uProbe*>(expected[5]);
    mpUnits->setUnitGroup(moved, 1ull << 11);
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(groupUnits(10), expected);  // the gap is closed, the order kept
    EXPECT_EQ(groupUnits(11), (std::vector<KxObject*>{moved}));

    mpUnits->removeFromUnitGroups(moved);
    EXPECT_EQ(moved->mUnitGroup, 0u);
    EXPECT_TRUE(groupUnits(11).empty());
    mpUnits->removeFromUnitGroups(nullptr);
    mpUnits->setUnitGroup(nullptr, 1);

    // A unit that asked to be deleted keeps its groups through setUnitGroup.
    for (u32 state : {cUnit::BE_DELETE_REQUESTED, cUnit::BE_DELETING}) {
        uProbe* leaving = probe("l", 0, 1ull << 12);
        leaving->setBeFlag(state);
        mpUnits->setUnitGroup(leaving, 1ull << 13);
        EXPECT_EQ(leaving->mUnitGroup, 1ull << 12) << state;
        EXPECT_TRUE(groupUnits(13).empty()) << state;
    }
}

TEST_F(sUnitTest, TheUnitPropertyOfALineReadsAndAppendsItsUnits) {
    uProbe* a = probe("a", 6, 1);
    uProbe* b = probe("b", 6, 1);
    KxPropertyList list;
    mpUnits->getMoveLine(6).buildPropertyList(list);
    KxProperty* units = list.findByName("Unit");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->getArrayCount(), 2u);
    EXPECT_EQ(list.findByName("UnitNum")->getAsInteger(), 2);
    EXPECT_EQ(mpUnits->getMoveLine(6).getUnit(1), b);
    EXPECT_EQ(mpUnits->getMoveLine(6).getUnit(2), nullptr);

    auto set = [&](KxObject* object, u32 index) {
        units->mIndex = index;
        units->callSetter(&object, sizeof object);
    };
    uProbe* c = kxNew<uProbe>();
    set(c, 0);  // an index inside the line replaces nothing
    EXPECT_EQ(mpUnits->getMoveLine(6).getUnit(0), a);
    set(c, 2);
    EXPECT_EQ(c->getMoveLine(), 6u);
    EXPECT_EQ(c->mUnitGroup, 0u);
    EXPECT_EQ(mpUnits->getMoveLine(6).mpTail, c);
    KxArray notAUnit;
    set(&notAUnit, 3);
    set(nullptr, 3);
    EXPECT_EQ(units->getArrayCount(), 3u);
}

TEST_F(sUnitTest, AManagerWithoutGroupsFilesNone) {
    sUnit bare(4, 0);
    uProbe* unit = kxNew<uProbe>();
    EXPECT_TRUE(bare.addUnit(1, unit, 0xFF));
    EXPECT_EQ(unit->mUnitGroup, 0u);
    uProbe* stray = kxNew<uProbe>();
    EXPECT_FALSE(bare.addUnit(4, stray, 0));
    kxDelete(stray);
    sUnit capped(200, 200);
    EXPECT_EQ(capped.getMoveLineNum(), sUnit::MAX_MOVE_LINES);
    EXPECT_EQ(capped.getUnitGroupNum(), sUnit::MAX_UNIT_GROUPS);
    mpUnits.reset(kxNew<sUnit>());  // the instance again
}

// ---- Life and death ----

TEST_F(sUnitTest, ADeleteRequestLeavesGroupsOneMovePassAndFreesTheNext) {
    uProbe* doomed = probe("doomed", 1, 1ull << 8);
    uProbe* next = probe("next", 1, 1ull << 8);
    cUnitRef ref(doomed);
    frame();
    EXPECT_EQ(doomed->getBeFlag(), cUnit::BE_ALIVE);

    doomed->requestDelete();  // frame N
    EXPECT_EQ(doomed->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    mpUnits->postMoveAll();
    mpUnits->updateAll();
    EXPECT_EQ(doomed->mMoves.load(), 1u);

    mpMain->frameStep();  // frame N+1 starts: the reference is cleared before the unit is freed
    EXPECT_EQ(ref.get(), nullptr);
    mpUnits->update();
    EXPECT_EQ(doomed->getBeFlag(), cUnit::BE_DELETING);
    EXPECT_EQ(doomed->mUnitGroup, 0u);
    EXPECT_EQ(groupUnits(8), (std::vector<KxObject*>{next}));
    EXPECT_EQ(lineUnits(1).size(), 2u);
    EXPECT_EQ(gDestroyed.load(), 0u);
    EXPECT_EQ(doomed->mMoves.load(), 1u);

    mpUnits->update();  // the unit is unlinked and freed; the walk goes on to the next one
    EXPECT_EQ(gDestroyed.load(), 1u);
    EXPECT_EQ(lineUnits(1), (std::vector<cUnit*>{next}));
    EXPECT_EQ(mpUnits->getMoveLine(1).mpHead, next);
    EXPECT_EQ(next->getPrev(), nullptr);
    EXPECT_EQ(next->mMoves.load(), 3u);
}

TEST_F(sUnitTest, FixUnitsSurviveDeleteAllButNotClear) {
    uProbe* fixed = probe("fixed", 0);
    fixed->setFix(true);
    uProbe* plain = probe("plain", 5);
    uProbe* leaving = probe("leaving", 5);
    leaving->setBeFlag(cUnit::BE_DELETING);
    mpUnits->requestDeleteAll();
    EXPECT_EQ(fixed->getBeFlag(), cUnit::BE_NEW);
    EXPECT_EQ(plain->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(leaving->getBeFlag(), cUnit::BE_DELETING);  // not sent back to 3

    for (int i = 0; i < 2; ++i) mpUnits->update();
    EXPECT_EQ(gDestroyed.load(), 2u);
    EXPECT_EQ(lineUnits(0), (std::vector<cUnit*>{fixed}));
    EXPECT_EQ(fixed->getBeFlag(), cUnit::BE_ALIVE);

    probe("fresh", 31, 1);
    mpUnits->clear();
    EXPECT_EQ(gDestroyed.load(), 4u);
    EXPECT_TRUE(groupUnits(0).empty());
    for (u32 line = 0; line < 32; ++line) EXPECT_EQ(mpUnits->getMoveLine(line).mpHead, nullptr);
}

TEST_F(sUnitTest, PausedLinesAndAPausedMainKeepLeavingUnits) {
    uProbe* a = probe("a", 2);
    uProbe* b = probe("b", 6);
    a->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    b->setBeFlag(cUnit::BE_DELETING);

    mpUnits->getMoveLine(2).setPause(true);
    mpUnits->getMoveLine(6).setPause(true);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(a->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(gDestroyed.load(), 0u);

    mpUnits->getMoveLine(2).setPause(false);
    mpUnits->getMoveLine(6).setPause(false);
    mpMain->mPause = true;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(a->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(gDestroyed.load(), 0u);

    mpMain->step();  // one frame runs
    frame();
    EXPECT_EQ(a->getBeFlag(), cUnit::BE_DELETING);
    EXPECT_EQ(gDestroyed.load(), 1u);
    frame();
    EXPECT_EQ(gDestroyed.load(), 1u);

    mpMain->mPause = false;
    frame();
    EXPECT_EQ(gDestroyed.load(), 2u);
}

// ---- The move passes ----

TEST_F(sUnitTest, LateUnitsCatchUpOnThePassesTheyMissed) {
    mpMain->frameStep();
    mpUnits->update();
    probe("late", 4);  // after the move pass
    mpUnits->postMoveAll();
    probe("later", 4);  // after the post-move pass
    mpUnits->updateAll();
    // Line 4 is parallel: its updates run as jobs once the walk has ended.
    EXPECT_EQ(gLog, (std::vector<std::string>{"late:init", "late:move", "late:postMove", "later:init", "later:move",
                                              "later:postMove", "late:update", "later:update"}));
    gLog.clear();
    mpUnits->getMoveLine(4).setParallel(false);
    frame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"late:move", "later:move", "late:postMove", "later:postMove",
                                              "late:update", "later:update"}));
}

TEST_F(sUnitTest, AUnitFiledByASerialMoveOfItsLineMovesInTheSamePass) {
    mpUnits->getMoveLine(3).setParallel(false);
    uProbe* parent = probe("parent", 3);
    parent->mOnMove = [this](uProbe* self) {
        if (self->mMoves.load() != 1) return;
        uProbe* child = kxNew<uProbe>();
        child->mName = "child";
        mpUnits->addUnit(3, child, 0);
    };
    mpMain->frameStep();
    mpUnits->update();
    EXPECT_EQ(gLog, (std::vector<std::string>{"parent:init", "parent:move", "child:init", "child:move"}));
}

TEST_F(sUnitTest, TheMoveGroupMaskHoldsClassGroups) {
    uProbe* effect = probe("effect", 0);
    effect->mClassGroup = kEffectGroup;
    mpUnits->setUnitGroup(effect, 0);
    uProbe* other = probe("other", 0, 1ull << 20);
    mpUnits->mMoveGroupMask = ~kEffectGroup;
    frame();
    EXPECT_EQ(effect->mMoves.load(), 0u);
    EXPECT_EQ(effect->getBeFlag(), cUnit::BE_NEW);
    EXPECT_EQ(other->mMoves.load(), 1u);
    EXPECT_EQ(other->mUpdates.load(), 1u);
    mpUnits->mMoveGroupMask = ~0ull;
    frame();
    EXPECT_EQ(effect->mMoves.load(), 1u);
}

TEST_F(sUnitParallelTest, ParallelLinesMoveEveryUnitOnceAndJobAddsWait) {
    // More units than the job list holds: the line runs in several batches.
    constexpr u32 kCount = sMain::JOB_LIST_SHORT_CAPACITY + 500;
    std::vector<uProbe*> units;
    for (u32 i = 0; i < kCount; ++i) {
        uProbe* unit = kxNew<uProbe>();
        unit->mLogged = false;
        ASSERT_TRUE(mpUnits->addUnit(0, unit, 0));
        units.push_back(unit);
    }
    std::atomic<u32> added{0};
    units[10]->mOnMove = [&](uProbe* self) {
        if (self->mMoves.load() != 1) return;
        uProbe* child = kxNew<uProbe>();
        child->mLogged = false;
        mpUnits->addUnit(0, child, 1);
        added.fetch_add(1);
    };
    ASSERT_EQ(mpMain->getCurrentJobThreadNum(), 4u);
    mpMain->frameStep();
    mpUnits->update();
    for (uProbe* unit : units) {
        ASSERT_EQ(unit->mMoves.load(), 1u);
        ASSERT_EQ(unit->mInitThread, 0);  // init stays on the game thread
    }
    ASSERT_EQ(added.load(), 1u);
    // Filed by a job (in the first batch, run early when the list filled): the
    // move pass does not reach it, the later passes of the frame catch it up.
    auto* child = static_cast<uProbe*>(mpUnits->getMoveLine(0).mpTail);
    EXPECT_EQ(child->getBeFlag(), cUnit::BE_NEW);
    EXPECT_EQ(child->mMoves.load(), 0u);
    mpUnits->postMoveAll();
    mpUnits->updateAll();
    for (uProbe* unit : units) ASSERT_EQ(unit->mUpdates.load(), 1u);
    EXPECT_EQ(child->mMoves.load(), 1u);
    EXPECT_EQ(child->mUpdates.load(), 1u);
    EXPECT_EQ(mpUnits->getUnitGroup(0).mUnits.getLength(), 1u);
}

}  // namespace
