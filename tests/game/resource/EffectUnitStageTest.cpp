#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/effect/uEffectEmitter.h"
#include "fx/effect/uSimpleEffect.h"
#include "fx/support/EffectFileFixture.h"
#include "tools/stage_writer/StageWriter.h"

namespace {

// Effect units read from stage files, which name their classes.
class EffectUnitStageTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpSystem = kxNew<sEffect>();
        mpUnits = kxNew<sUnit>();
        nEffectFixture::List list;
        nEffectFixture::Entry entry;
        nEffectFixture::Block common = nEffectFixture::commonBlock(4, 1);
        common.u32(0, 1).u32(4, 1);
        entry.common = common;
        entry.typeBlock = nEffectFixture::texturedTypeBlock("tex\\white", "efx\\pattern");
        list.entries.push_back(entry);
        list.joints.push_back(nEffectFixture::jointBlock());
        writeData("efx\\stage.efl", nEffectFixture::writeList(list));
        writeData("efx\\points.vts", nEffectFixture::writeVertices({{0, 0, 0, 1}, {4, 0, 0, 1}, {0, 4, 0, 1}}));
    }
    void TearDown() override {
        kxDelete(mpUnits);
        kxDelete(mpSystem);
        EffectFileTest::TearDown();
    }
    // The description written as a stage file and read back.
    template <class Unit>
    Unit* read(const nStageWriter::Object& description) {
        std::string error;
        KxObject* built = nStageWriter::build(description, error);
        EXPECT_NE(built, nullptr) << error;
        if (built == nullptr) return nullptr;
        std::string bytes;
        EXPECT_TRUE(nStageWriter::fileBytes(built, nStageWriter::TYPE_EFFECT_UNIT, bytes));
        kxDelete(built);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        KxObjectSerializer serializer;
        serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
        KxObject* object = serializer.readBinary(&stream, nStageWriter::TYPE_EFFECT_UNIT, nullptr, &Unit::DTI);
        EXPECT_NE(object, nullptr);
        return kxCast<Unit>(object);
    }

    sEffect* mpSystem = nullptr;
    sUnit* mpUnits = nullptr;
};

TEST_F(EffectUnitStageTest, AnEmitterFromAStageFileStartsAndSteersItsEffect) {
    uEffectEmitter* emitter = read<uEffectEmitter>(nStageWriter::sampleEffectEmitter("efx\\stage"));
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->getEffectList(), nullptr);
    ASSERT_TRUE(mpUnits->addUnit(5, emitter, 0));
    emitter->setBeFlag(cUnit::BE_ALIVE);
    emitter->init();
    emitter->move();
    uEffect* effect = emitter->getControlledEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getMoveLine(), 8u);
    EXPECT_EQ(effect->mPos.y, 3.0f);
    EXPECT_EQ(effect->mDeltaTimeCoef, 0.5f);
    effect->setBeFlag(cUnit::BE_ALIVE);
    emitter->mPlaySpeed = 2.0f;
    emitter->mPos = {0.0f, 7.0f, 0.0f, 0.0f};
    emitter->move();
    EXPECT_EQ(effect->mDeltaTimeCoef, 2.0f);
    EXPECT_EQ(effect->mPos.y, 7.0f);
}

TEST_F(EffectUnitStageTest, ASimpleEffectFromAStageFileShowsOneParticlePerVertex) {
    uSimpleEffect* effect = read<uSimpleEffect>(nStageWriter::sampleSimpleEffect("efx\\stage", "efx\\points"));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isSetUp());
    u32 particles = 0;
    for (auto* p = effect->getParticles(); p != nullptr; p = p->mpNext) ++particles;
    EXPECT_EQ(particles, 3u);
    EXPECT_EQ(effect->mParticleNum, 3u);
    EXPECT_EQ(effect->mParticleBuffSize, 3u * 128u);
    EXPECT_EQ(effect->mPos.z, 3.0f);
    kxDelete(effect);
}

}  // namespace
