// The 2D effect resource: files from the effect fixture writer loaded
// through the manager and fixed up (entry state flags, render targets),
// saved back byte for byte, and refused whenever a header, record, curve,
// block or path would be read outside the data block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/support/EffectFileFixture.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

using nEffectFixture::Block;
using nEffectFixture::E2DEntry;
using nEffectFixture::E2DFile;
using nEffectFixture::E2DLayout;
using nEffectFixture::E2DParticle;
using nEffectFixture::curveBlock;
using nEffectFixture::floatKey;

template <class T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

E2DEntry entryOf(const E2DParticle& particle) {
    E2DEntry entry;
    entry.kind = particle.kind;
    entry.emitter = nEffectFixture::e2dEmitterBlock({});
    entry.particle = nEffectFixture::e2dParticleBlock(particle);
    return entry;
}

E2DParticle sprite(const std::string& texture, const std::string& pattern) {
    E2DParticle particle;
    particle.textures[0] = texture;
    particle.patternPath = pattern;
    return particle;
}

class Effect2DResourceTest : public EffectFileTest {
protected:
    rEffect2D* loadEffect(const E2DFile& file, const std::string& name = "test") {
        writeData("efx\\" + name + ".e2d", nEffectFixture::writeE2D(file));
        return static_cast<rEffect2D*>(mpManager->getResource(&rEffect2D::DTI, ("efx\\" + name).c_str(), sResource::OPTION_SYNC));
    }
    static u32 propertyU32(rEffect2D& effect, const char* name) {
        KxPropertyList list;
        effect.buildPropertyList(list);
        const KxProperty* property = list.findByName(name);
        return property != nullptr ? property->getU32() : 0xDEADu;
    }
};

TEST_F(Effect2DResourceTest, LoadsFixesUpAndSavesItsBytesBack) {
    E2DFile file = nEffectFixture::spriteEffect("tex\\white", "efx\\pattern");
    file.baseFps = 30.0f;
    file.targets = {"tex\\target", "tex\\absent", ""};
    file.textures[2] = "tex\\white";
    rEffect2D* effect = loadEffect(file);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getBaseFps(), 30.0f);
    EXPECT_EQ(propertyU32(*effect, "mListNum"), 1u);
    EXPECT_EQ(effect->getRenderTargetNum(), 1u) << "only the target that loads counts";
    EXPECT_NE(effect->getRenderTarget(0), nullptr);
    EXPECT_EQ(effect->getRenderTarget(1), nullptr);
    EXPECT_NE(effect->getTexture(2), nullptr);
    const E2DEntryState* state = effect->getEntryState(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->mFlags, 0u);
    EXPECT_NE(state->mpTexture[0], nullptr);
    ASSERT_NE(state->mpResource, nullptr);
    EXPECT_EQ(state->mpResource->getDTI(), &rEffectAnim::DTI);
    EXPECT_EQ(saved(*effect), nEffectFixture::writeE2D(file));

    // The size counts the data block and one state per entry.
    const u32 one = propertyU32(*effect, "mResourceSize");
    file.entries.push_back(file.entries[0]);
    rEffect2D* two = loadEffect(file, "two");
    ASSERT_NE(two, nullptr);
    E2DLayout layout;
    nEffectFixture::writeE2D(file, &layout);
    EXPECT_EQ(propertyU32(*two, "mResourceSize") - one, layout.dataSize - effect->getDataSize() + sizeof(E2DEntryState));
    mpManager->release(two);

    effect->clear();
    EXPECT_EQ(effect->getData(), nullptr);
    EXPECT_EQ(effect->getEntryState(0), nullptr);
    EXPECT_EQ(effect->getRenderTargetNum(), 0u);
    bool ok = true;
    saved(*effect, &ok);
    EXPECT_FALSE(ok) << "nothing to save";
    mpManager->release(effect);
}

TEST_F(Effect2DResourceTest, EntryStatesFlagWhatTheirPathsMiss) {
    E2DParticle textureOneFails = sprite("", "efx\\pattern");
    textureOneFails.textures[1] = "tex\\absent";
    E2DParticle strip;
    strip.kind = 3;
    E2DParticle emptyModel;
    emptyModel.kind = 4;
    E2DParticle absentModel = emptyModel;
    absentModel.modelPath = "mdl\\absent";
    E2DEntry noParticle = entryOf(sprite("", ""));
    noParticle.particle.reset();
    const struct {
        const char* what;
        E2DEntry entry;
        u32 flags;
    } cases[] = {
        {"texture 1 fails, 0 and 2 empty", entryOf(textureOneFails), 0x4000 | 0x2},
        {"no pattern table", entryOf(sprite("tex\\white", "")), 0x1000},
        {"pattern table fails", entryOf(sprite("tex\\white", "efx\\absent")), 0x8},
        {"no texture at all", entryOf(sprite("", "efx\\pattern")), 0x4000},
        {"untextured strip", entryOf(strip), 0},
        {"no model path", entryOf(emptyModel), 0x2000},
        {"model fails", entryOf(absentModel), 0x10},
        {"no particle record", noParticle, 0},
    };
    E2DFile file;
    for (const auto& c : cases) file.entries.push_back(c.entry);
    rEffect2D* effect = loadEffect(file);
    ASSERT_NE(effect, nullptr);
    for (u32 n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(effect->getEntryState(n)->mFlags, cases[n].flags) << cases[n].what;
    }
    EXPECT_EQ(effect->getEntryState(7)->mpResource, nullptr);
    mpManager->release(effect);
}

TEST_F(Effect2DResourceTest, RefusesFilesThatWouldBeReadOutsideTheirData) {
    // A sprite with a curve, a pass parameter block and a fade curve, and a
    // strip and a model whose inner blocks have curves: every offset kind.
    E2DParticle curved = sprite("tex\\white", "efx\\pattern");
    curved.factorCurve = curveBlock(0, {floatKey(0, 1, 0), floatKey(4, 2, 0)});
    curved.passBlock = Block(32);
    curved.passCurve = curveBlock(0, {floatKey(0, 0, 1)});
    E2DEntry first = entryOf(curved);
    first.fadeType = 3;
    first.fade = Block(8).link32(4, curveBlock(0, {floatKey(0, 1, 0)}));
    E2DParticle strip;
    strip.kind = 3;
    strip.stripWord = 1 | 4u << 8;
    strip.stripCurves[1] = curveBlock(0, {floatKey(0, 1, 0)});
    E2DParticle model;
    model.kind = 4;
    model.scroll = Block(64);
    model.scrollCurves[0] = curveBlock(0, {floatKey(0, 1, 0)});
    E2DFile file;
    file.entries = {first, entryOf(strip), entryOf(model)};
    E2DLayout layout;
    const std::vector<uint8_t> good = nEffectFixture::writeE2D(file, &layout);
    const size_t sprite = 32 + layout.records[0][1];
    const size_t stripAt = 32 + layout.records[1][1];
    const size_t modelAt = 32 + layout.records[2][1];
    u16 passAt;
    std::memcpy(&passAt, &good[sprite + 72], 2);
    u32 scrollAt;
    std::memcpy(&scrollAt, &good[modelAt + 344], 4);
    u32 factorCurve = 0;
    std::memcpy(&factorCurve, &good[sprite + 64], 2);

    rEffect2D effect;
    ASSERT_TRUE(loadBytes(effect, good));
    const u32 keptSize = effect.getDataSize();

    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"version 0x20120305", [](auto& b) { put<u32>(b, 4, 0x20120305); }},
        {"wrong magic", [](auto& b) { put<u32>(b, 0, 0x00443246); }},
        {"data size 0", [](auto& b) { put<u32>(b, 8, 0); }},
        {"data size past the stream", [](auto& b) { put<u32>(b, 8, u32(b.size())); }},
        {"data size short of the stream", [](auto& b) { b.push_back(0); }},
        {"entry table past the data", [](auto& b) { put<u32>(b, 12, u32(b.size())); }},
        {"record offset past the data", [](auto& b) { put<u32>(b, 32 + 832 + 16 + 4, u32(b.size()) << 8 | 3); }},
        {"sprite record cut short", [&](auto& b) { put<u32>(b, 32 + 832 + 4, u32(b.size() - 32 - 600) << 8); }},
        {"emitter record cut short", [](auto& b) { put<u32>(b, 32 + 832, u32(b.size() - 32 - 100) << 8 | 1); }},
        {"kind 0 named on the model record", [](auto& b) { b[32 + 832 + 32 + 4] = 0; }},
        {"curve offset past the data", [&](auto& b) { put<u16>(b, sprite + 64, u16(b.size())); }},
        {"curve keys past the data", [&](auto& b) { put<u32>(b, sprite + factorCurve, 255); }},
        {"curve times not rising", [&](auto& b) { put<u32>(b, sprite + factorCurve + 4 + 12, 0); }},
        {"texture path without its end", [&](auto& b) { std::memset(&b[sprite + 240], 'a', 128); }},
        {"effect path without its end", [](auto& b) { std::memset(&b[32 + 448], 'a', 128); }},
        {"pass block past the data", [&](auto& b) { put<u16>(b, sprite + 72, u16(b.size() - sprite - 16)); }},
        {"pass block curve past the data", [&](auto& b) { put<u32>(b, sprite + passAt + 28, 0x7FFFFFF0); }},
        {"fade curve past the data", [&](auto& b) { put<u32>(b, 32 + layout.records[0][2] + 4, 0xFFFF0); }},
        {"strip curve past the data", [&](auto& b) { put<u32>(b, stripAt + 96 + 60, 0x100000); }},
        {"scroll block past the data", [&](auto& b) { put<u32>(b, modelAt + 344, u32(b.size())); }},
        {"scroll curve past the data", [&](auto& b) { put<u32>(b, modelAt + scrollAt + 48, 0x100000); }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        EXPECT_FALSE(loadBytes(effect, bad)) << c.what;
        EXPECT_EQ(effect.getDataSize(), keptSize) << c.what << ": the earlier file stays";
    }
    // Particle kinds past 4 are the set-up's to refuse; a fade type past 8
    // and motion type 3 read no record.
    const std::vector<std::function<void(std::vector<uint8_t>&)>> accepted = {
        [](auto& b) { b[32 + 832 + 16 + 4] = 5; },
        [](auto& b) { b[32 + 832 + 8] = 9; },
        [](auto& b) { put<u32>(b, 32 + 832 + 12, (u32(b.size() - 32 - 4)) << 8 | 3); },
    };
    for (const auto& spoil : accepted) {
        std::vector<uint8_t> odd = good;
        spoil(odd);
        EXPECT_TRUE(loadBytes(effect, odd));
    }
}

}  // namespace
