// Two 2D effect units playing one resource, updated on two job threads at
// once: both write the pass block's range values of the shared data, which
// must stay whole and right; also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"

namespace {

using nEffectFixture::Block;
using nEffectFixture::curveBlock;
using nEffectFixture::E2DEmitter;
using nEffectFixture::E2DEntry;
using nEffectFixture::E2DFile;
using nEffectFixture::E2DParticle;
using nEffectFixture::floatKey;

TEST(Effect2DThreads, UnitsSharingAResourceStepOnTwoThreads) {
    sEffect* effects = kxNew<sEffect>();
    E2DParticle particle;
    particle.kind = 3, particle.stripWord = 2u << 8;
    particle.passBlock = Block(32).u32(0, 1);
    // 0.25 .. 0.75 whatever the time: every store writes the same values.
    particle.passCurve = curveBlock(0, {floatKey(0, 0.25f, 0.5f), floatKey(1000, 0.25f, 0.5f)});
    E2DEntry entry;
    entry.kind = 3;
    E2DEmitter endless;
    endless.cycles = {0, 0};
    entry.emitter = e2dEmitterBlock(endless);
    entry.particle = e2dParticleBlock(particle);
    E2DFile file;
    file.entries = {entry};
    std::vector<uint8_t> bytes = writeE2D(file);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rEffect2D* effect = kxNew<rEffect2D>();
    ASSERT_TRUE(effect->load(stream));
    uEffect2D* units[2] = {kxNew<uEffect2D>(), kxNew<uEffect2D>()};
    for (uEffect2D* unit : units) {
        unit->setEffect2D(effect);
        ASSERT_TRUE(unit->isPlaying()) << std::hex << unit->mFlags;
    }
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
    for (uEffect2D* unit : units) {
        EXPECT_EQ(unit->mTimer, 300u);
        kxDelete(unit);
    }
    kxDelete(effect);
    kxDelete(effects);
}

}  // namespace
