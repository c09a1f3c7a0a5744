// The unit manager's draw pass and draw-command caches, which run through
// the hooks the draw layer and the model library fill
// (app/unit/KxUnitDrawHooks.h): the passes' order with the draw ring, what a
// context and a unit let through, the serial and the parallel draw into
// thread contexts, and the model units' cache rebuilds and flushes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/support/UnitProbe.h"
#include "app/unit/sSyncPoint.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/draw/uBaseModel.h"
#include "render/device/cDraw.h"
#include "render/primitive/KxPrimitiveContexts.h"

KX_DEFINE_CLASS(uProbe, cUnit, 0);

void uProbe::draw(cDraw& context) {
    mDraws.fetch_add(1);
    context.record(this);
}

class uTestModel : public uBaseModel {
    KX_DECLARE_CLASS(uTestModel)
};

KX_DEFINE_CLASS(uTestModel, uBaseModel, 0);

namespace {

// ---- The passes with the draw ring ----

TEST_F(sUnitTest, PassesRunInOrderAfterTheirRingsWithTheLineDelta) {
    sSyncPoint sync;
    ASSERT_TRUE(sync.allocatePool(sSyncPoint::DEFAULT_POOL_BYTES));
    for (u32 ring = 1; ring <= 4; ++ring) {
        sync.add(ring, [](u64 r) { gLog.push_back("ring" + std::to_string(r)); }, ring);
    }
    uProbe* a = probe("a", 0);
    a->setDrawMode(1);
    mpUnits->getMoveLine(0).mDeltaTime = 0.5f;
    frame();
    cDraw view;
    mpUnits->draw(view);
    EXPECT_EQ(gLog, (std::vector<std::string>{"ring1", "a:init", "a:move", "ring2", "a:postMove", "ring3",
                                              "a:update", "ring4"}));
    EXPECT_EQ(a->mDraws.load(), 1u);
    EXPECT_FLOAT_EQ(a->mDeltaTime, 0.5f * mpMain->mDeltaTime);
}

TEST_F(sUnitTest, TheDrawPassDrawsOnlyWhatItsContextAndTheUnitAllow) {
    struct Case {
        const char* what;
        std::function<void(uProbe*, cDraw&, sUnit&)> setup;
        bool drawn;
        bool drawable;  // whatever the context
    };
    const Case cases[] = {
        {"plain", [](uProbe*, cDraw&, sUnit&) {}, true, true},
        {"draw mode 0", [](uProbe* u, cDraw&, sUnit&) { u->setDrawMode(0); }, false, true},
        {"view 3", [](uProbe*, cDraw& c, sUnit&) { c.setViewportNumber(3); }, true, true},
        {"view 4", [](uProbe*, cDraw& c, sUnit&) { c.setViewportNumber(4); }, false, true},
        {"overlay", [](uProbe*, cDraw& c, sUnit&) { c.setViewportNumber(8); }, false, true},
        {"common", [](uProbe*, cDraw& c, sUnit&) { c.setViewportNumber(9); }, false, true},
        {"common, in the view mask",
         [](uProbe* u, cDraw& c, sUnit&) {
             c.setViewportNumber(9);
             u->setDrawView(0x200);
         },
         true, true},
        {"pass mask misses", [](uProbe*, cDraw& c, sUnit&) { c.setPassMask(0x0100); }, false, true},
        {"mode filter matches", [](uProbe*, cDraw& c, sUnit&) { c.mModeFilter = 0x0006u << 16 | 0x000Eu; }, true,
         true},
        {"mode filter misses", [](uProbe*, cDraw& c, sUnit&) { c.mModeFilter = 0x0002u << 16 | 0x000Eu; }, false,
         true},
        {"hidden", [](uProbe* u, cDraw&, sUnit&) { u->setShown(false); }, false, false},
        {"draw off", [](uProbe* u, cDraw&, sUnit&) { u->setDraw(false); }, false, false},
        {"line not drawn", [](uProbe*, cDraw&, sUnit& s) { s.getMoveLine(2).setDraw(false); }, false, false},
        {"delete requested", [](uProbe* u, cDraw&, sUnit&) { u->requestDelete(); }, false, false},
        {"effect, draw mask lacks bit 4",
         [](uProbe* u, cDraw&, sUnit& s) {
             u->mClassGroup = kEffectGroup;
             s.setUnitGroup(u, 0);
             s.mDrawGroupMask = ~kEffectGroup;
         },
         false, false},
    };
    for (const Case& c : cases) {
        uProbe* unit = probe("u", 2);
        unit->setDrawMode(0x0006);
        mpUnits->update();  // alive
        cDraw context;
        c.setup(unit, context, *mpUnits);
        mpUnits->draw(context);
        EXPECT_EQ(unit->mDraws.load(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(context.getRecordCount(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(mpUnits->isDrawable(unit), c.drawable) << c.what;
        mpUnits->clear();
        mpUnits->getMoveLine(2).setDraw(true);
        mpUnits->mDrawGroupMask = ~0ull;
    }
    cUnit* loose = kxNew<uProbe>();
    loose->setBeFlag(cUnit::BE_ALIVE);
    EXPECT_FALSE(mpUnits->isDrawable(loose));  // in no line
    EXPECT_TRUE(mpUnits->isInDrawGroups(loose));
    EXPECT_FALSE(mpUnits->isInDrawGroups(nullptr));
    kxDelete(loose);
}

TEST_F(sUnitTest, WithOneJobThreadTheDrawIsSerialAndForksNothing) {
    std::vector<uProbe*> units;
    for (int i = 0; i < 10; ++i) {
        units.push_back(probe("u", static_cast<u32>(i % 3)));
        units.back()->setDrawMode(1);
    }
    mpUnits->update();
    const KxPrimitiveCounters before = primitiveCounters();
    cDraw context;
    mpUnits->draw(context);
    const KxPrimitiveCounters& after = primitiveCounters();
    EXPECT_EQ(after.mBegins, before.mBegins + 1);
    EXPECT_EQ(after.mEnds, before.mEnds + 1);
    EXPECT_EQ(after.mLastBeginContexts, 0u);
    // Lines in index order, units from head to tail.
    std::vector<const void*> expected;
    for (int line = 0; line < 3; ++line) {
        for (int i = line; i < 10; i += 3) expected.push_back(units[static_cast<size_t>(i)]);
    }
    std::vector<const void*> recorded;
    for (u32 i = 0; i < context.getRecordCount(); ++i) recorded.push_back(context.getRecord(i));
    EXPECT_EQ(recorded, expected);
    for (u32 k = 0; k < sUnit::DRAW_CONTEXT_COUNT; ++k) EXPECT_EQ(mpUnits->getDrawContext(k).getRecordCount(), 0u);
}

TEST_F(sUnitParallelTest, TheParallelDrawDrawsEveryUnitOnceIntoThreadContexts) {
    for (u32 count : {100u, sMain::JOB_LIST_SHORT_CAPACITY + 100}) {
        std::vector<uProbe*> units;
        for (u32 i = 0; i < count; ++i) {
            uProbe* unit = kxNew<uProbe>();
            unit->mLogged = false;
            unit->setDrawMode(1);
            ASSERT_TRUE(mpUnits->addUnit(i % 5, unit, 0));
            units.push_back(unit);
        }
        mpUnits->update();
        cDraw context;
        context.setViewportNumber(1);
        mpUnits->draw(context);
        EXPECT_EQ(primitiveCounters().mLastBeginContexts, 4u);
        EXPECT_EQ(primitiveCounters().mLastEndContexts, 4u);
        ASSERT_EQ(context.getRecordCount(), count);
        std::set<const void*> recorded;
        for (u32 i = 0; i < count; ++i) recorded.insert(context.getRecord(i));
        EXPECT_EQ(recorded.size(), count);
        for (uProbe* unit : units) {
            ASSERT_EQ(unit->mDraws.load(), 1u);
            ASSERT_TRUE(recorded.count(unit) == 1);
        }
        u32 shared = 0;
        for (u32 k = 0; k < 4; ++k) {
            const cDraw& thread = mpUnits->getDrawContext(k);
            EXPECT_EQ(thread.mThreadIndex, k);
            EXPECT_EQ(thread.getViewportNumber(), 1u);
            shared += thread.getRecordCount();
        }
        EXPECT_EQ(shared, count);
        mpUnits->clear();
    }
}

// ---- Draw-command caches ----

TEST_F(sUnitTest, CachesAreRebuiltEveryFrameAndFlushedWhenSwitchedOff) {
    auto* model = kxNew<uTestModel>();
    ASSERT_TRUE(mpUnits->addUnit(0, model, 0));
    EXPECT_EQ(model->mUnitGroup, uBaseModel::CLASS_UNIT_GROUP);
    EXPECT_EQ(model->getWorldMatrix(3), model->uCoord::getWorldMatrix(-1));
    // A unit that claims the model group without being a model has no cache to rebuild.
    uProbe* impostor = probe("impostor", 0);
    impostor->mClassGroup = uBaseModel::CLASS_UNIT_GROUP;
    mpUnits->setUnitGroup(impostor, 0);
    ASSERT_EQ(groupUnits(5).size(), 2u);

    mpUnits->updateDrawCommandCache();
    EXPECT_EQ(model->getCacheRebuilds(), 1u);

    mpUnits->mDrawCommandCacheEnable = false;
    mpUnits->updateDrawCommandCache();  // rebuilt while still on, then flushed
    EXPECT_EQ(model->getCacheRebuilds(), 2u);
    EXPECT_EQ(model->getCacheFlushes(), 1u);
    EXPECT_FALSE(mpUnits->getCacheState());
    mpUnits->updateDrawCommandCache();
    EXPECT_EQ(model->getCacheRebuilds(), 2u);
    EXPECT_EQ(model->getCacheFlushes(), 1u);

    mpUnits->mDrawCommandCacheEnable = true;
    mpUnits->updateDrawCommandCache();
    EXPECT_EQ(model->getCacheRebuilds(), 3u);
    EXPECT_TRUE(mpUnits->getCacheState());

    KxPropertyList list;
    mpUnits->buildPropertyList(list);
    list.findByName("Flush Draw Command Cache All Unit")->fireEvent();
    EXPECT_EQ(model->getCacheFlushes(), 2u);
}

TEST_F(sUnitParallelTest, CacheRebuildsRunAsJobsOncePerModel) {
    std::vector<uTestModel*> models;
    for (int i = 0; i < 50; ++i) {
        models.push_back(kxNew<uTestModel>());
        ASSERT_TRUE(mpUnits->addUnit(static_cast<u32>(i % 2), models.back(), 0));
    }
    mpUnits->rebuildDrawCommandCaches();
    for (uTestModel* model : models) EXPECT_EQ(model->getCacheRebuilds(), 1u);
}

}  // namespace
