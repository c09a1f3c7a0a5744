#include "app/area/sArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/area/AreaNameProbe.h"
#include "app/area/cArea.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "app/resource/ResourceTestClasses.h"

namespace {

// What the test areas did, as "<class>.<operation>".
std::vector<std::string>& areaLog() {
    static std::vector<std::string> log;
    return log;
}

// Frames an area of the test classes spends preparing before it answers true.
u32& prepareFrames() {
    static u32 frames = 0;
    return frames;
}

}  // namespace

// The base of the test areas: logs each operation; abstract, so no tree entry.
class aLogArea : public cArea {
    KX_DECLARE_CLASS(aLogArea)

public:
    bool prepare() override {
        areaLog().push_back(std::string(getName()) + ".prepare");
        return mPrepared++ >= prepareFrames();
    }
    void start() override { areaLog().push_back(std::string(getName()) + ".start"); }
    void update() override { areaLog().push_back(std::string(getName()) + ".update"); }
    void finish() override {
        areaLog().push_back(std::string(getName()) + ".finish");
        cArea::finish();
    }

private:
    u32 mPrepared = 0;
};
KX_DEFINE_CLASS_NO_CREATE(aLogArea, cArea, KxDTI::ABSTRACT);

// A on the root, B and C on A.
class aAreaA : public aLogArea {
    KX_DECLARE_CLASS(aAreaA)
};
KX_DEFINE_CLASS(aAreaA, aLogArea, 0);

class aAreaB : public aLogArea {
    KX_DECLARE_CLASS(aAreaB)

public:
    KxDTI* getParentAreaDTI() override { return &aAreaA::DTI; }
};
KX_DEFINE_CLASS(aAreaB, aLogArea, 0);

class aAreaC : public aLogArea {
    KX_DECLARE_CLASS(aAreaC)

public:
    KxDTI* getParentAreaDTI() override { return &aAreaA::DTI; }
};
KX_DEFINE_CLASS(aAreaC, aLogArea, 0);

// A chain of nine areas, each on the one before.
template <int N>
class aChain : public aLogArea {
    KX_DECLARE_CLASS(aChain)

public:
    KxDTI* getParentAreaDTI() override {
        if constexpr (N == 1) {
            return &cArea::DTI;
        } else {
            return &aChain<N - 1>::DTI;
        }
    }
};
KX_DEFINE_CLASS_TEMPLATE(aChain<1>, "aChain<1>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<2>, "aChain<2>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<3>, "aChain<3>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<4>, "aChain<4>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<5>, "aChain<5>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<6>, "aChain<6>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<7>, "aChain<7>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<8>, "aChain<8>", aLogArea, 0);
KX_DEFINE_CLASS_TEMPLATE(aChain<9>, "aChain<9>", aLogArea, 0);

KX_DEFINE_CLASS(aNameProbe, cArea, KxDTI::HIDDEN);

namespace {

using Log = std::vector<std::string>;

class sAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareFrames() = 0;
        mpAreas.reset(kxNew<sArea>());
        areaLog().clear();  // the tree's sample instances
    }
    // One frame; answers what the areas did in it.
    Log frame() {
        areaLog().clear();
        mpAreas->update();
        return areaLog();
    }
    // The class names of the stack, bottom first.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        for (s32 i = 0; i < mpAreas->getAreaPt(); ++i) names.push_back(mpAreas->getArea(i)->getName());
        return names;
    }
    // Changes to `record` and runs the frame that starts the new areas.
    void changeTo(KxDTI* record) {
        mpAreas->requestChange(record);
        frame();
        frame();
    }
    const sArea::AreaInfo* entryOf(const KxDTI* record) const {
        for (u32 i = 0; i < mpAreas->getAreaInfoNum(); ++i) {
            if (mpAreas->getAreaInfo(i).mpDTI == record) return &mpAreas->getAreaInfo(i);
        }
        return nullptr;
    }

    struct Deleter {
        void operator()(sArea* areas) const { kxDelete(areas); }
    };
    std::unique_ptr<sArea, Deleter> mpAreas;
};

TEST_F(sAreaTest, TheTreeHangsConcreteAreasOnTheAreasTheyStandOn) {
    const sArea::AreaInfo& root = mpAreas->getAreaInfo(0);
    EXPECT_STREQ(root.mName, "AreaRoot");
    EXPECT_EQ(root.mpDTI, &cArea::DTI);
    EXPECT_EQ(entryOf(&aLogArea::DTI), nullptr);
    const sArea::AreaInfo* a = entryOf(&aAreaA::DTI);
    const sArea::AreaInfo* b = entryOf(&aAreaB::DTI);
    const sArea::AreaInfo* c = entryOf(&aAreaC::DTI);
    ASSERT_TRUE(a && b && c);
    EXPECT_STREQ(b->mName, "aAreaB");
    EXPECT_EQ(a->mpParent, &root);
    EXPECT_EQ(b->mpParent, a);
    EXPECT_EQ(a->mpChild, b);
    EXPECT_EQ(b->mpNext, c);
    EXPECT_EQ(c->mpPrev, b);
    EXPECT_EQ(entryOf(&aChain<9>::DTI)->mpParent, entryOf(&aChain<8>::DTI));
}

TEST_F(sAreaTest, AChangeKeepsTheSharedPartAndRestartsOnlyAnIdenticalTop) {
    mpAreas->requestChange(&aAreaB::DTI);
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(stack(), (std::vector<std::string>{"aAreaA", "aAreaB"}));
    EXPECT_EQ(frame(), (Log{"aAreaA.prepare", "aAreaA.start", "aAreaA.update", "aAreaB.prepare", "aAreaB.start",
                            "aAreaB.update"}));
    EXPECT_EQ(mpAreas->getArea(1)->mAreaPt, 1);

    mpAreas->requestChange(&aAreaC::DTI);
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaB.update", "aAreaB.finish"}));
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaC.prepare", "aAreaC.start", "aAreaC.update"}));

    const cArea* bottom = mpAreas->getArea(0);
    mpAreas->requestChange(&aAreaC::DTI);
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaC.update", "aAreaC.finish"}));
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaC.prepare", "aAreaC.start", "aAreaC.update"}));
    EXPECT_EQ(mpAreas->getArea(0), bottom);

    mpAreas->requestChange(&aAreaA::DTI);  // down to A alone: A stays
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaC.update", "aAreaC.finish"}));
    EXPECT_EQ(stack(), (std::vector<std::string>{"aAreaA"}));
    EXPECT_EQ(mpAreas->getArea(0), bottom);
}

TEST_F(sAreaTest, OnlyTheLastRequestOfAFrameRunsAndRequestsWaitForAPreparingTop) {
    mpAreas->requestChange(&aAreaB::DTI);
    mpAreas->requestChange(&aAreaC::DTI);
    frame();
    EXPECT_EQ(stack(), (std::vector<std::string>{"aAreaA", "aAreaC"}));

    prepareFrames() = 2;
    mpAreas->requestChange(&aAreaB::DTI);
    EXPECT_EQ(frame(), (Log{"aAreaA.prepare"}));
    EXPECT_EQ(frame(), (Log{"aAreaA.prepare"}));
    EXPECT_EQ(frame(), (Log{"aAreaA.prepare", "aAreaA.start", "aAreaA.update", "aAreaC.prepare"}));
    EXPECT_EQ(mpAreas->getRequestArea(), &aAreaB::DTI);
    frame();
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaC.prepare", "aAreaC.start", "aAreaC.update", "aAreaC.finish"}));
    EXPECT_EQ(stack(), (std::vector<std::string>{"aAreaA", "aAreaB"}));
}

TEST_F(sAreaTest, AnUnknownClassOrABranchDeeperThanTheStackEmptiesIt) {
    changeTo(&aChain<8>::DTI);
    EXPECT_EQ(mpAreas->getAreaPt(), 8);
    EXPECT_STREQ(mpAreas->getArea(7)->getAreaName(), "Chain_8_");
    changeTo(&aChain<9>::DTI);
    EXPECT_EQ(mpAreas->getAreaPt(), 0);

    changeTo(&aAreaB::DTI);
    const u32 entries = mpAreas->getAreaInfoNum();
    mpAreas->requestChange(&KxObject::DTI);
    EXPECT_EQ(frame(), (Log{"aAreaA.update", "aAreaB.update", "aAreaB.finish", "aAreaA.finish"}));
    EXPECT_EQ(mpAreas->getAreaPt(), 0);
    EXPECT_EQ(mpAreas->getAreaInfoNum(), entries + 1);
}

TEST_F(sAreaTest, TheTableStopsAddingAtItsSize) {
    std::vector<std::unique_ptr<KxDTI>> records;
    sArea::AreaInfo* last = nullptr;
    for (u32 i = mpAreas->getAreaInfoNum(); i < sArea::AREA_INFO_NUM; ++i) {
        records.push_back(std::make_unique<KxDTI>("extra", &KxObject::DTI, 0, 1, 0, 0));
        last = mpAreas->findOrAddAreaInfo(records.back().get());
        ASSERT_NE(last, nullptr);
    }
    EXPECT_EQ(mpAreas->findOrAddAreaInfo(records.back().get()), last);
    KxDTI more("more", &KxObject::DTI, 0, 1, 0, 0);
    EXPECT_EQ(mpAreas->findOrAddAreaInfo(&more), nullptr);
    EXPECT_EQ(mpAreas->getAreaInfoNum(), sArea::AREA_INFO_NUM);
    changeTo(&more);
    EXPECT_EQ(mpAreas->getAreaPt(), 0);
}

TEST_F(sAreaTest, ReloadRebuildsTheStackAndClearEmptiesIt) {
    changeTo(&aAreaB::DTI);
    areaLog().clear();
    mpAreas->reload();
    EXPECT_EQ(areaLog(), (Log{"aAreaB.finish", "aAreaA.finish"}));
    EXPECT_EQ(stack(), (std::vector<std::string>{"aAreaA", "aAreaB"}));
    EXPECT_FALSE(mpAreas->getArea(1)->mInit);
    EXPECT_EQ(mpAreas->getArea(1)->mAreaPt, 1);
    EXPECT_EQ(frame(), (Log{"aAreaA.prepare", "aAreaA.start", "aAreaA.update", "aAreaB.prepare", "aAreaB.start",
                            "aAreaB.update"}));

    mpAreas->requestChange(&aAreaC::DTI);
    areaLog().clear();
    mpAreas->clear();
    EXPECT_EQ(areaLog(), (Log{"aAreaB.finish", "aAreaA.finish"}));
    EXPECT_EQ(mpAreas->getAreaPt(), 0);
    EXPECT_EQ(mpAreas->getRequestArea(), nullptr);
}

TEST_F(sAreaTest, TheDebugMenuOffersReloadAndEveryVisibleLeafArea) {
    KxPropertyList menu;
    mpAreas->buildDebugMenu(menu);
    std::vector<std::string> names;
    for (KxProperty* p = menu.first(); p != nullptr; p = p->mNext) names.push_back(p->mName);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Reload");
    const auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("aAreaB"));
    EXPECT_TRUE(has("aAreaC"));
    EXPECT_TRUE(has("aChain<9>"));
    EXPECT_FALSE(has("aAreaA"));  // has children
    EXPECT_FALSE(has("aChain<1>"));
    EXPECT_FALSE(has("aNameProbe"));  // hidden
    menu.findByName("aAreaC")->fireEvent();
    EXPECT_EQ(mpAreas->getRequestArea(), &aAreaC::DTI);
    EXPECT_EQ(menu.findByName("aAreaC")->getType(), KX_PROP_TYPE_EVENT64);

    KxPropertyList properties;
    changeTo(&aAreaB::DTI);
    mpAreas->buildPropertyList(properties);
    KxProperty* areas = properties.findByName("mpArea");
    areas->mIndex = 1;
    EXPECT_EQ(areas->getU64(), reinterpret_cast<u64>(mpAreas->getArea(1)));
    EXPECT_EQ(properties.findByName("mAreaPt")->getU32(), 2u);
}

TEST(cAreaTest, TheAreaNameDropsTheClassPrefixAndReplacesAngleBrackets) {
    const struct {
        const char* mClass;
        const char* mArea;
    } cases[] = {{"aTitle", "Title"}, {"abc", "abc"}, {"a", "a"}, {"nVX::aGame<int>", "nVX::aGame_int_"},
                 {"aScene<a>", "Scene_a_"}};
    for (const auto& c : cases) {
        aNameProbe* probe = kxNew<aNameProbe>();
        probe->mpName = c.mClass;
        EXPECT_STREQ(probe->getAreaName(), c.mArea) << c.mClass;
        probe->mpName = "aOther";
        EXPECT_STREQ(probe->getAreaName(), c.mArea) << "cached";
        kxDelete(probe);
    }
    aNameProbe* probe = kxNew<aNameProbe>();
    const std::string longName(300, 'x');
    probe->mpName = longName.c_str();
    EXPECT_EQ(std::string(probe->getAreaName()), std::string(255, 'x'));
    kxDelete(probe);
}

}  // namespace
