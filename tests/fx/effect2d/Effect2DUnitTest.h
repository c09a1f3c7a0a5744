#pragma once
// The fixture of the 2D effect unit's tests: effects written by the fixture
// writer and loaded through the resource manager, units bound to them and
// deleted with the test, and the records' helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/support/EffectFileFixture.h"

namespace nEffect2DTest {

using nEffectFixture::Block;
using nEffectFixture::E2DEmitter;
using nEffectFixture::E2DEntry;
using nEffectFixture::E2DFile;
using nEffectFixture::E2DParticle;

inline f32 floatAt(u32 counter) { return effectRandomTables.mFloat[counter & 0xFFF]; }

inline E2DEntry entryOf(const E2DEmitter& emitter, const E2DParticle& particle) {
    E2DEntry entry;
    entry.kind = particle.kind;
    entry.emitter = nEffectFixture::e2dEmitterBlock(emitter);
    entry.particle = nEffectFixture::e2dParticleBlock(particle);
    return entry;
}

inline E2DParticle strip(u32 points, u32 subdivisions, u32 mode = 0) {
    E2DParticle particle;
    particle.kind = 3;
    particle.stripWord = mode | subdivisions << 4 | points << 8;
    return particle;
}

inline E2DParticle sprite() {
    E2DParticle particle;
    particle.textures[0] = "tex\\white";
    particle.patternPath = "efx\\pattern";
    return particle;
}

class Effect2DUnitTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpEffects = kxNew<sEffect>();
    }
    void TearDown() override {
        for (uEffect2D* unit : mUnits) kxDelete(unit);
        for (rEffect2D* effect : mEffects) mpManager->release(effect);
        kxDelete(mpEffects);
        EffectFileTest::TearDown();
    }
    rEffect2D* effectOf(const E2DFile& file) {
        const std::string name = "efx\\setup" + std::to_string(mEffects.size());
        writeData(name + ".e2d", nEffectFixture::writeE2D(file));
        auto* effect = static_cast<rEffect2D*>(mpManager->getResource(&rEffect2D::DTI, name.c_str(), sResource::OPTION_SYNC));
        EXPECT_NE(effect, nullptr);
        mEffects.push_back(effect);
        return effect;
    }
    // A unit bound to the effect; `prepare` runs before the binding.
    template <class Prepare>
    uEffect2D& play(rEffect2D* effect, Prepare prepare) {
        uEffect2D* unit = kxNew<uEffect2D>();
        mUnits.push_back(unit);
        prepare(*unit);
        unit->setEffect2D(effect);
        return *unit;
    }
    uEffect2D& play(rEffect2D* effect) {
        return play(effect, [](uEffect2D&) {});
    }
    static cEffect2DParticle& spawned(cEffect2DEmitter& emitter, u32 spawnNo) {
        cEffect2DParticle* p = emitter.takeParticle();
        EXPECT_NE(p, nullptr);
        p->mSpawnNo = u16(spawnNo);
        p->mSpawnWord = 0, p->mAge = 0, p->mLifeFactor = 1.0f;
        EXPECT_TRUE(emitter.spawn(*p));
        return *p;
    }

    sEffect* mpEffects = nullptr;
    std::vector<uEffect2D*> mUnits;
    std::vector<rEffect2D*> mEffects;
};

}  // namespace nEffect2DTest
