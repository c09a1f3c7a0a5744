// Two 2D effect units playing one resource, updated on two job threads at
// once: both write the pass block's range values of the shared data, which
// must stay whole and right; also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <thread>

#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/Effect2DUnitTest.h"

namespace {

using nEffect2DTest::Block;
using nEffect2DTest::E2DEntry;
using nEffect2DTest::E2DFile;
using nEffect2DTest::E2DParticle;
using nEffect2DTest::Effect2DUnitTest;
using nEffect2DTest::entryOf;
using nEffect2DTest::strip;
using nEffectFixture::curveBlock;
using nEffectFixture::floatKey;

using Effect2DThreadTest = Effect2DUnitTest;

TEST_F(Effect2DThreadTest, UnitsSharingAResourceStepOnTwoThreads) {
    E2DParticle particle = strip(2, 0);
    particle.passBlock = Block(32).u32(0, 1);
    // 0.25 .. 0.75 whatever the time: every store writes the same values.
    particle.passCurve = curveBlock(0, {floatKey(0, 0.25f, 0.5f), floatKey(1000, 0.25f, 0.5f)});
    E2DEntry entry = entryOf({.cycles = {0, 0}}, particle);
    E2DFile file;
    file.entries = {entry};
    rEffect2D* effect = effectOf(file);
    uEffect2D* units[2] = {&play(effect), &play(effect)};
    std::thread threads[2];
    for (u32 t = 0; t < 2; ++t) {
        threads[t] = std::thread([unit = units[t]] {
            for (u32 n = 0; n < 300; ++n) unit->update();
        });
    }
    for (std::thread& thread : threads) thread.join();
    const cEffectBlock& record = units[0]->getEmitter(0)->mRecord[1];
    const u8* block = record.data() + record.u16At(nE2D::PA_PASS_BLOCK);
    EXPECT_EQ(effect2DLoadRange(block + nE2D::PP_RANGE_START), 0.25f);
    EXPECT_EQ(effect2DLoadRange(block + nE2D::PP_RANGE_END), 0.75f);
    for (uEffect2D* unit : units) EXPECT_EQ(unit->mTimer, 300u);
}

}  // namespace
