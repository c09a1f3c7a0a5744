// The effect list: counts and entry states, the bindings of every entry
// kind over files written by the effect fixture writer, the checks that keep
// malformed files and entries from being read past the body, and saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectListBlocks.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/support/EffectFileFixture.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

using nEffectFixture::Block;
using nEffectFixture::Entry;
using nEffectFixture::List;

constexpr u32 kTexture0Missing = rEffectList::MISSING_TEXTURE0;

// An entry of `type` with a common block, a motion block and a type block
// that names `texture` and `animation` in the three-texture layout.
Entry texturedEntry(u8 type, const std::string& texture, const std::string& animation) {
    Entry entry;
    entry.type = type;
    entry.common = nEffectFixture::commonBlock();
    entry.typeBlock = nEffectFixture::texturedTypeBlock(texture, animation, type == 6 ? 4 : 0);
    entry.motionBlock = nEffectFixture::motionBlock();
    return entry;
}

List listOf(std::vector<Entry> entries) {
    List list;
    list.entries = std::move(entries);
    list.joints.push_back(nEffectFixture::jointBlock());
    return list;
}

template <class T>
void put(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

using EffectListTest = EffectFileTest;

TEST_F(EffectListTest, ListsOfThousandsOfEntriesKeepEveryStateAndFindTheirJoints) {
    // 4,096 descriptors reach past 16 bits of byte offset, 65,535 entries with
    // a unit generator past 16 bits of count.
    for (const u32 entries : {4096u, 65535u}) {
        SCOPED_TRACE(entries);
        List data;
        data.entries.resize(entries);
        data.flags = 0x101;
        data.joints.push_back(nEffectFixture::jointBlock().f32(nEffectJoint::OFFSET, 3.0f));
        rEffectList* list = loadList(data);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getEntryStateNum(), entries + 1);
        EXPECT_EQ(list->getJointBlock(0).f32At(nEffectJoint::OFFSET), 3.0f);
        mpManager->release(list);
    }
}

TEST_F(EffectListTest, CountsEntryStatesAndTheResourceSize) {
    // Three entries with a unit generator in a body of exactly 1000 bytes.
    List three = listOf({Entry{}, Entry{}, Entry{}});
    three.flags = 0x101;
    nEffectFixture::Layout layout;
    nEffectFixture::writeList(three, &layout);
    three.padding = 1000 - layout.bodySize;
    rEffectList* list = loadList(three);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getBodySize(), 1000u);
    EXPECT_EQ(list->getEntryStateNum(), 4u);
    KxPropertyList properties;
    list->buildPropertyList(properties);
    EXPECT_EQ(properties.findByName("mResourceSize")->getU32(), 1728u);
    EXPECT_EQ(properties.findByName("mUnitGeneratorType")->getU32(), 1u);
    EXPECT_TRUE(list->getJointShare());
    mpManager->release(list);

    // No entries and no unit generator: no entry states, a body all the same.
    List empty;
    empty.flags = 0;
    list = loadList(empty, "empty");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getEntryStateNum(), 0u);
    EXPECT_FALSE(list->getJointShare());
    EXPECT_EQ(list->getEntryState(0), nullptr);
    mpManager->release(list);

    // A unit generator without a unit common block: one state, bound.
    List unit;
    unit.flags = 0x21;
    list = loadList(unit, "unit");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getEntryStateNum(), 1u);
    EXPECT_TRUE(list->isEntryBound(0u));
    EXPECT_EQ(list->getUnitMoveType(), 2u);
    EXPECT_FALSE(list->getCommonBlock(0).isValid());
    mpManager->release(list);
}

TEST_F(EffectListTest, EntriesBindTheResourcesTheirTypesName) {
    struct Case {
        const char* what;
        Entry entry;
        bool bound;
        u32 flags;  // bind flags expected exactly
        u32 traits;
        std::vector<u32> heldSlots;
    };
    std::vector<Case> cases;
    cases.push_back({"type 0 without animation", texturedEntry(0, "tex\\white", ""), false,
                     rEffectList::MISSING_ANIMATION, 0, {0}});
    cases.push_back({"type 0 with animation", texturedEntry(0, "tex\\white", "efx\\pattern"), true, 0, 0, {0, 3}});
    cases.push_back({"type 1 without animation", texturedEntry(1, "tex\\white", ""), true, 0, 0, {0}});
    Entry points = texturedEntry(6, "", "");
    points.typeBlock->u32(nEffectType::KIND_FIELDS, 2);
    cases.push_back({"type 6, primitive kind 2", points, true, 0, 0, {}});
    Entry sprites = texturedEntry(6, "tex\\white", "");
    sprites.typeBlock->u32(nEffectType::KIND_FIELDS, 3);
    cases.push_back({"type 6, primitive kind 3", sprites, true, 0, 0, {0}});
    for (u8 type : {0, 1, 2, 3, 12, 13, 15, 17, 18, 19, 20, 21, 23, 26})
        cases.push_back({"an empty texture 0", texturedEntry(type, "", "efx\\pattern"), false, kTexture0Missing,
                         type == 18 ? rEffectList::TRAIT_ADHESION : 0u, {3}});
    cases.push_back({"type 16, empty texture 0", texturedEntry(16, "", "efx\\pattern"), true, 0, 0, {3}});
    Entry target = texturedEntry(1, "tex\\white", "");
    target.typeBlock->text(nEffectType::TEXTURE_PATHS[2], "tex\\target");
    cases.push_back({"a render-target texture", target, true, rEffectList::RENDER_TARGET0 << 2, 0, {0, 2}});
    cases.push_back({"a texture that is not there", texturedEntry(1, "tex\\none", ""), false,
                     1u | kTexture0Missing, 0, {}});
    Entry drawFlag = texturedEntry(2, "tex\\white", "");
    drawFlag.typeBlock->u32(nEffectType::DRAW_FLAGS, nEffectType::DRAW_FLAG_TRAIT);
    cases.push_back({"draw flag 0x400", drawFlag, true, 0, rEffectList::TRAIT_DRAW_FLAG, {0}});
    Entry hit = texturedEntry(1, "tex\\white", "");
    hit.motionBlock->link(nEffectMotion::COLLISION, nEffectFixture::collisionBlock("", ""));
    cases.push_back({"a collision without children", hit, true, 0, rEffectList::TRAIT_COLLISION, {0}});
    Entry unlit = hit;
    unlit.type = 11;
    unlit.typeBlock = Block(8);
    cases.push_back({"type 11 with a collision", unlit, true, 0, 0, {}});
    Entry missingChild = hit;
    missingChild.motionBlock = nEffectFixture::motionBlock();
    missingChild.motionBlock->link(nEffectMotion::COLLISION, nEffectFixture::collisionBlock("", "efx\\none"));
    cases.push_back({"a final-hit child that is not there", missingChild, false, 1u << rEffectList::SLOT_FINAL_CHILD,
                     rEffectList::TRAIT_COLLISION, {0}});
    Entry light;
    light.type = 10;
    light.typeBlock = Block(8);
    cases.push_back({"type 10", light, true, 0, rEffectList::TRAIT_LIGHT, {}});
    Entry model;
    model.type = 5;
    model.typeBlock = Block(nEffectType::MODEL_ANIMATION + 2);
    cases.push_back({"type 5 without a model path", model, false, rEffectList::MISSING_MODEL, 0, {}});
    Entry force;
    force.type = 24;
    force.typeBlock = Block(nEffectType::GRASS_WIND_PATH + 128);
    cases.push_back({"type 24 without a wind path", force, false, rEffectList::MISSING_GRASS_WIND,
                     rEffectList::TRAIT_FORCE, {}});
    Entry strip = texturedEntry(1, "tex\\white", "");
    strip.motion = 3;
    strip.motionBlock = Block(nEffectMotion::EASE_STEPS + 4);
    cases.push_back({"a path motion without its strip", strip, false, rEffectList::MISSING_STRIP, 0, {0}});
    Entry strips = texturedEntry(1, "tex\\white", "");
    strips.common->linkPath(nEffectCommon::STRIP_PATH, "efx\\shape");
    strips.motion = 3;
    strips.motionBlock = Block(effectMotionBlockExtent(3));
    strips.motionBlock->text(nEffectMotion::STRIP_PATH, "efx\\shape");
    cases.push_back({"an emission strip and a path strip", strips, true, 0, 0, {0, 5, 6}});
    Entry flare;
    flare.type = 7;
    flare.typeBlock = Block(nEffectType::FLARE_TEXTURE + 128);
    flare.typeBlock->text(nEffectType::FLARE_ANIMATION, "efx\\pattern").text(nEffectType::FLARE_TEXTURE, "tex\\white");
    cases.push_back({"type 7", flare, true, 0, 0, {0, 3}});

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.what << ", type " << int(c.entry.type));
        // Each case sits between two plain entries, which stay bound.
        List data = listOf({texturedEntry(1, "tex\\white", ""), c.entry, texturedEntry(1, "tex\\white", "")});
        rEffectList* list = loadList(data, "case" + std::to_string(i));
        ASSERT_NE(list, nullptr);
        const rEffectList::EntryState& state = *list->getEntryState(1);
        EXPECT_EQ(list->isEntryBound(1u), c.bound);
        EXPECT_EQ(state.mBindFlags, c.flags);
        EXPECT_EQ(state.mTraits, c.traits);
        for (u32 slot = 0; slot < rEffectList::SLOT_COUNT; ++slot) {
            const bool held = std::find(c.heldSlots.begin(), c.heldSlots.end(), slot) != c.heldSlots.end();
            EXPECT_EQ(state.mpResource[slot] != nullptr, held) << "slot " << slot;
        }
        EXPECT_TRUE(list->isEntryBound(0u));
        EXPECT_TRUE(list->isEntryBound(2u));
        mpManager->release(list);
    }
}

TEST_F(EffectListTest, TexturesGiveTheirSizesAndThirdTextureParameters) {
    Entry entry = texturedEntry(1, "", "");
    entry.typeBlock->text(nEffectType::TEXTURE_PATHS[1], "tex\\target").text(nEffectType::TEXTURE_PATHS[2], "tex\\white");
    rEffectList* list = loadList(listOf({entry, texturedEntry(1, "tex\\white", "")}));
    ASSERT_NE(list, nullptr);
    const rEffectList::EntryState& first = *list->getEntryState(0);
    EXPECT_EQ(rEffectList::getTextureInvWidth(first), 1.0f / 16) << "slot 1, the first one held";
    EXPECT_EQ(rEffectList::getTextureInvHeight(first), 1.0f / 4);
    EXPECT_EQ(first.mThirdTexture[0], 1000 * 0.001f);
    EXPECT_EQ(first.mThirdTexture[1], 500 * 0.001f);
    EXPECT_EQ(first.mThirdTexture[2], 5.0f);
    EXPECT_EQ(rEffectList::getTextureInvWidth(*list->getEntryState(1)), 1.0f / 8);
    EXPECT_EQ(rEffectList::getTextureInvWidth(rEffectList::EntryState{}), 0.0f);
    mpManager->release(list);
}

TEST_F(EffectListTest, TheChildListIsHeldAndListsThatNameThemselvesStillLoad) {
    List child = listOf({texturedEntry(1, "tex\\white", "")});
    writeData("efx\\child.efl", nEffectFixture::writeList(child));
    List parent = listOf({texturedEntry(1, "tex\\white", "")});
    parent.extra = nEffectFixture::extraBlock("efx\\child");
    rEffectList* list = loadList(parent, "parent");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getChildEffectList(), nullptr);
    EXPECT_EQ(list->getChildEffectList()->getListNum(), 1u);
    mpManager->release(list);

    // A list whose collision and child block name the list itself: the
    // manager holds it only once it has loaded, so the name cannot bind.
    Entry sparks = texturedEntry(1, "tex\\white", "");
    sparks.motionBlock->link(nEffectMotion::COLLISION, nEffectFixture::collisionBlock("efx\\self", ""));
    List self = listOf({sparks});
    self.extra = nEffectFixture::extraBlock("efx\\self");
    list = loadList(self, "self");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getEntryState(0)->mBindFlags, 1u << rEffectList::SLOT_BOUNCE_CHILD);
    EXPECT_EQ(list->getChildEffectList(), nullptr);
    mpManager->release(list);
}

TEST_F(EffectListTest, FilesThatBreakTheContainerAreRefusedAndTheListKept) {
    rEffectList list;
    ASSERT_TRUE(loadBytes(list, nEffectFixture::writeList(listOf({texturedEntry(1, "tex\\white", "")}))));
    const std::vector<uint8_t> good = nEffectFixture::writeList(listOf({Entry{}, Entry{}}));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {{"magic", good}, {"version", good}, {"body size 0", good},
                               {"body past the stream", good}, {"tables past the body", good},
                               {"a short header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
                               {"nothing", {}}};
    put<u32>(cases[0].bytes, 0, 0x004C4646);
    put<u32>(cases[1].bytes, 4, 0x20170922);
    put<u32>(cases[2].bytes, 8, 0);
    put<u32>(cases[3].bytes, 8, u32(good.size() - 48 + 1));
    put<u16>(cases[4].bytes, 18, 0xFFFF);
    for (const Case& c : cases) {
        EXPECT_FALSE(loadBytes(list, c.bytes)) << c.what;
        EXPECT_EQ(list.getListNum(), 1u) << c.what;
        EXPECT_TRUE(list.getTypeBlock(0).isValid()) << c.what;
    }
}

TEST_F(EffectListTest, EntriesThatLeaveTheBodyAreMarkedAndNeverBound) {
    // Each case breaks entry 1 of three, by its description or by a patch of
    // the written file (body offsets from the layout); its neighbours bind.
    using Patch = std::function<void(std::vector<uint8_t>&, const nEffectFixture::Layout&)>;
    struct Case {
        const char* what;
        Entry entry;
        Patch patch;
        bool fits = false;
    };
    const auto word = [](u32 k, u32 fromEnd) {
        return [k, fromEnd](std::vector<uint8_t>& bytes, const nEffectFixture::Layout& layout) {
            u32 low = bytes[48 + 16 + k * 4];
            put<u32>(bytes, 48 + 16 + k * 4, (layout.bodySize - fromEnd) << 8 | low);
        };
    };
    // A u16 at `at` of block k of entry 1 set to `value`, or to reach
    // `fromEnd` bytes before the body's end when value is 0.
    const auto field = [](u32 k, u32 at, u32 value, u32 fromEnd = 0) {
        return [=](std::vector<uint8_t>& bytes, const nEffectFixture::Layout& layout) {
            const u32 block = layout.entryBlocks[1][k];
            put<u16>(bytes, 48 + block + at, u16(value != 0 ? value : layout.bodySize - fromEnd - block));
        };
    };
    const Entry plain = texturedEntry(1, "tex\\white", "");
    std::vector<Case> cases;
    cases.push_back({"an untouched entry", plain, nullptr, true});
    cases.push_back({"a type block running past the body", plain, word(1, nEffectType::TEXTURED_EXTENT - 4)});
    cases.push_back({"a common block running past the body", plain, word(0, nEffectCommon::EXTENT - 1)});
    Entry orbit = plain;
    orbit.motion = 8;
    cases.push_back({"an orbit motion block ending at the body's end", orbit,
                     word(3, effectMotionBlockExtent(8)), true});
    Entry path = plain;
    path.motion = 3;
    path.motionBlock = Block(effectMotionBlockExtent(3));
    path.motionBlock->text(nEffectMotion::STRIP_PATH, "efx\\none");
    cases.push_back({"a path motion block running past the body", path, word(3, effectMotionBlockExtent(3) - 2)});
    cases.push_back({"an aux block past the body", plain, word(2, 2)});
    Entry joint = plain;
    joint.joint = 1;
    cases.push_back({"a joint past the joint table", joint, nullptr});
    Entry falling = plain;
    falling.typeBlock->link(nEffectType::FACTOR_CURVE, nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(5, 0, 0),
                                                                                    nEffectFixture::floatKey(5, 1, 0)}));
    cases.push_back({"curve times that do not rise", falling, nullptr});
    Entry counted = plain;
    counted.typeBlock->link(nEffectType::GROWTH_CURVE, nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, 0, 0)}));
    // One key's header 15 bytes before the body's end, one byte short of its key.
    cases.push_back({"a curve whose keys run past the body", counted,
                     [&](std::vector<uint8_t>& bytes, const nEffectFixture::Layout& layout) {
                         const u32 fromEnd = 4 + cEffectCurve::FLOAT_KEY - 1;
                         field(1, nEffectType::GROWTH_CURVE, 0, fromEnd)(bytes, layout);
                         put<u32>(bytes, bytes.size() - fromEnd, 1);
                     }});
    cases.push_back({"a fade block offset past the body", plain, field(1, nEffectType::FADE_PARAMS, 0xFFFF)});
    cases.push_back({"a strip path without its terminator", plain,
                     [&](std::vector<uint8_t>& bytes, const nEffectFixture::Layout& layout) {
                         field(0, nEffectCommon::STRIP_PATH, 0, 1)(bytes, layout);
                         bytes.back() = 'x';
                     }});
    Entry hit = plain;
    hit.motionBlock->link(nEffectMotion::COLLISION, nEffectFixture::collisionBlock("", ""));
    cases.push_back({"a collision block running past the body", hit,
                     field(3, nEffectMotion::COLLISION, 0, nEffectCollision::EXTENT - 2)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List data = listOf({plain, c.entry, plain});
        nEffectFixture::Layout layout;
        std::vector<uint8_t> bytes = nEffectFixture::writeList(data, &layout);
        if (c.patch) c.patch(bytes, layout);
        rEffectList list;
        ASSERT_TRUE(loadBytes(list, bytes));
        EXPECT_EQ(list.isEntryBound(1u), c.fits);
        EXPECT_EQ((list.getEntryState(1)->mBindFlags & rEffectList::MALFORMED) != 0, !c.fits);
        EXPECT_EQ(list.getEntryState(1)->mpResource[0] != nullptr, c.fits) << "nothing is fetched for it";
        EXPECT_TRUE(list.isEntryBound(0u));
    }
}

TEST_F(EffectListTest, SavingGivesTheFileBackWithTheReservedBytesCleared) {
    List data = listOf({texturedEntry(1, "tex\\white", "efx\\pattern"), Entry{}});
    data.flags = 0xABCDE312;
    data.reserved[0] = 0x11111111;
    data.reserved[1] = 0x22222222;
    data.unitCommon = nEffectFixture::commonBlock();
    data.extra = nEffectFixture::extraBlock("");
    const std::vector<uint8_t> file = nEffectFixture::writeList(data);
    rEffectList list;
    ASSERT_TRUE(loadBytes(list, file));
    bool ok = false;
    std::vector<uint8_t> back = saved(list, &ok);
    ASSERT_TRUE(ok);
    std::vector<uint8_t> expected = file;
    put<u32>(expected, 20, 0x312);
    put<u32>(expected, 24, 0);
    put<u32>(expected, 28, 0);
    EXPECT_EQ(back, expected);

    list.unload();
    EXPECT_EQ(list.getBody(), nullptr);
    EXPECT_EQ(list.getEntryStateNum(), 0u);
    EXPECT_TRUE(list.getJointShare()) << "joint sharing on again";
    EXPECT_EQ(list.getAttr(), rEffectList::ATTR);
    saved(list, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(EffectListTest, ViewsReadBlocksFieldsAndCurvesInPlace) {
    Entry entry = texturedEntry(1, "tex\\white", "");
    entry.joint = 1;
    entry.aux = 0x31;
    entry.motion = 0x12;
    entry.typeBlock->link(nEffectType::FACTOR_CURVE,
                          nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, 0, 0), nEffectFixture::floatKey(10, 2, 0)}));
    entry.auxBlock = Block(8);
    entry.auxBlock->u16(0, 7);
    List data = listOf({entry});
    data.joints.push_back(nEffectFixture::jointBlock().f32(nEffectJoint::OFFSET, 3.0f));
    rEffectList* list = loadList(data);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEntryBound(0u));
    EXPECT_EQ(list->getJointIndex(0), 1u);
    EXPECT_EQ(list->getTypeCode(0), 1u);
    EXPECT_EQ(list->getEmitMode(0), 1u);
    EXPECT_EQ(list->getFadeMode(0), 3u);
    EXPECT_EQ(list->getMotionKind(0), 2u);
    EXPECT_EQ(list->getClassVariant(0), 1u);
    EXPECT_EQ(list->getJointBlock(1).f32At(nEffectJoint::OFFSET), 3.0f);
    EXPECT_EQ(list->getCommonBlock(0).u16At(nEffectCommon::CAPACITY), 16u);
    EXPECT_EQ(list->getAuxBlock(0).u16At(0), 7u);
    EXPECT_STREQ(list->getTypeBlock(0).pathField(nEffectType::TEXTURE_PATHS[0]), "tex\\white");
    const cEffectCurve* curve = list->getTypeBlock(0).curve(nEffectType::FACTOR_CURVE, cEffectCurve::FLOAT_KEY);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(particleEvalCurve(curve, 5, 0.0f), 1.0f);
    EXPECT_EQ(list->getTypeBlock(0).curve(nEffectType::GROWTH_CURVE, cEffectCurve::FLOAT_KEY), nullptr);
    // Reads past the body answer nothing; entries past the list have no blocks.
    EXPECT_EQ(list->getTypeBlock(0).u32At(1u << 20), 0u);
    EXPECT_FALSE(list->getTypeBlock(1).isValid());
    EXPECT_FALSE(list->getJointBlock(2).isValid());
    EXPECT_EQ(list->getDescriptorWord(0, 4), 0u);
    mpManager->release(list);
}

TEST(EffectTypeTest, TypesWithADrawBlock) {
    for (u32 type = 0; type < 40; ++type) {
        const bool expected = type <= 26 && type != 7 && type != 10 && type != 11 && type != 24;
        EXPECT_EQ(effectTypeHasDrawBlock(type), expected) << type;
    }
}

}  // namespace
