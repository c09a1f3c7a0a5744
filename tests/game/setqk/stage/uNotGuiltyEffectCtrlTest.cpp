// The verdict effect: its five seat effects made from generated effect
// lists, the seat that shows one of them, and the effect-list header checks.
#include "game/setqk/stage/uNotGuiltyEffectCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "core/text/KxString.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectList.h"
#include "game/camera/uAppEffect.h"
#include "game/support/AppResourceFixture.h"
#include "game/screen/sAppEffect.h"
#include "game/unit/sAppUnit.h"
#include "effect_fixture/EffectFixture.h"
#include "stage_writer/QKDemoSamples.h"

namespace {

template <class T>
void put(std::vector<u8>& bytes, u32 offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The header of an effect list with no entries and joints, then `body` bytes.
std::vector<u8> effectList(u32 body = 16, u32 entries = 0, u32 joints = 0) {
    std::vector<u8> bytes(rEffectList::HEADER_BYTES + body, 0);
    put<u32>(bytes, 0, rEffectList::MAGIC);
    put<u32>(bytes, 4, rEffectList::VERSION);
    put<u32>(bytes, 8, body);
    put<f32>(bytes, 12, 30.0f);
    put<u16>(bytes, 16, u16(entries));
    put<u16>(bytes, 18, u16(joints));
    return bytes;
}

bool loads(std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rEffectList list;
    return list.load(stream);
}

TEST(EffectListTest, TheHeaderIsCheckedBeforeTheBodyIsKept) {
    EXPECT_TRUE(loads(effectList()));
    EXPECT_TRUE(loads(effectList(64, 2, 4)));
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"magic", effectList()});
    put<u32>(cases.back().bytes, 0, 0x004C4646);
    cases.push_back({"version", effectList()});
    put<u32>(cases.back().bytes, 4, 0x20170922);
    cases.push_back({"body size 0", effectList(0)});
    cases.push_back({"tables past the body", effectList(16, 1, 1)});
    cases.push_back({"short body", effectList(16)});
    cases.back().bytes.resize(rEffectList::HEADER_BYTES + 8);
    cases.push_back({"short header", std::vector<u8>(20, 0)});
    cases.push_back({"huge body", effectList()});
    put<u32>(cases.back().bytes, 8, 0xFFFFFFF0u);
    for (const Case& c : cases) EXPECT_FALSE(loads(c.bytes)) << c.what;

    std::vector<u8> bytes = effectList(40, 1, 2);
    put<u32>(bytes, rEffectList::HEADER_BYTES + 16, 24);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rEffectList list;
    ASSERT_TRUE(list.load(stream));
    EXPECT_EQ(list.getListNum(), 1u);
    EXPECT_EQ(list.getJointNum(), 2u);
    EXPECT_EQ(list.getBaseFps(), 30.0f);
    EXPECT_EQ(list.getJointOffset(0), 24u);
    EXPECT_EQ(list.getJointOffset(2), 0u) << "outside the table";
}

class NotGuiltyEffectTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpUnits = kxNew<sAppUnit>();
        // The effects set up their generators with the effect system's scratch.
        mpEffects = kxNew<sAppEffect>();
    }
    void TearDown() override {
        for (u32 f = 0; f < 3; ++f) step();
        kxDelete(mpUnits);
        kxDelete(mpEffects);
        AppResourceFixture::TearDown();
    }
    // Writes `bytes` at the host path of the asset `asset` with `extension`.
    void writeAsset(const std::string& asset, const char* extension, const std::vector<u8>& bytes) {
        KxString mapped;
        std::string path = mpLauncher->mapAssetPath(mapped, asset.c_str());
        for (char& c : path)
            if (c == '\\') c = '/';
        const std::string host = mDir.host("nativeDX11x64/" + path + extension);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Lists that play endlessly and name no picture (no textures load here).
    void writeLists(u32 count) {
        const std::vector<u8> bytes = nEffectFixture::writeList(nEffectFixture::endlessList());
        for (u32 seat = 0; seat < count; ++seat) writeAsset(uNotGuiltyEffectCtrl::EFFECT_PATHS[seat], ".efl", bytes);
    }
    uNotGuiltyEffectCtrl* make() {
        auto* ctrl = kxNew<uNotGuiltyEffectCtrl>();
        const u64 mask = 0;
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_SCHEDULER, ctrl, &mask));
        step();
        return ctrl;
    }
    void step() {
        cUnitRefList::getInstance().update();
        mpUnits->update();
    }
    // The seats whose effect is shown, as a bit set.
    static u32 shown(const uNotGuiltyEffectCtrl& ctrl) {
        u32 bits = 0;
        for (u32 seat = 0; seat < uNotGuiltyEffectCtrl::SEAT_NUM; ++seat)
            if (const cUnit* effect = ctrl.getEffect(seat); effect != nullptr && effect->isShown()) bits |= 1u << seat;
        return bits;
    }

    sAppUnit* mpUnits = nullptr;
    sAppEffect* mpEffects = nullptr;
};

TEST_F(NotGuiltyEffectTest, FiveHiddenEffectsPlayTheirSeatsLists) {
    writeLists(5);
    uNotGuiltyEffectCtrl* ctrl = make();
    EXPECT_EQ(ctrl->getSeat(), uNotGuiltyEffectCtrl::NO_SEAT);
    for (u32 seat = 0; seat < uNotGuiltyEffectCtrl::SEAT_NUM; ++seat) {
        const cUnit* effect = ctrl->getEffect(seat);
        ASSERT_NE(effect, nullptr) << seat;
        ASSERT_TRUE(effect->isKindOf(&uAppEffect::DTI));
        EXPECT_EQ(effect->getMoveLine(), sAppUnit::LINE_EFFECT);
        const cResource* list = static_cast<const uAppEffect*>(effect)->getEffectList();
        ASSERT_NE(list, nullptr) << seat;
        KxString mapped;
        EXPECT_STREQ(list->getPath(), mpLauncher->mapAssetPath(mapped, uNotGuiltyEffectCtrl::EFFECT_PATHS[seat]))
            << "the seat's own list, in the set's folder";
    }
    EXPECT_EQ(shown(*ctrl), 0u);
    KxPropertyList list;
    ctrl->buildPropertyList(list);
    KxProperty* seat = list.findByName(
        "\x83\x47\x83\x74\x83\x46\x83\x4E\x83\x67\x82\xF0\x8D\xC4\x90\xB6\x82\xB7\x82\xE9\x90\xC8");
    ASSERT_NE(seat, nullptr) << "the seat property under its Shift-JIS name";

    struct Case {
        s32 written;
        s32 stored;
        u32 shownBits;
    };
    const Case cases[] = {{2, 2, 1u << 2}, {4, 4, 1u << 4}, {4, 4, 1u << 4}, {3, 3, 1u << 3}, {5, 5, 0},
                          {0, 0, 1u << 0}, {7, 6, 0},       {1, 1, 1u << 1}, {-1, 6, 0}};
    for (const Case& c : cases) {
        ctrl->setSeat(c.written);
        EXPECT_EQ(ctrl->getSeat(), c.stored) << c.written;
        EXPECT_EQ(shown(*ctrl), c.shownBits) << c.written;
    }

    cUnitRef effects[uNotGuiltyEffectCtrl::SEAT_NUM];
    for (u32 n = 0; n < uNotGuiltyEffectCtrl::SEAT_NUM; ++n) effects[n].set(ctrl->getEffect(n));
    ctrl->requestDelete();
    for (u32 f = 0; f < 3; ++f) step();
    for (u32 n = 0; n < uNotGuiltyEffectCtrl::SEAT_NUM; ++n) EXPECT_EQ(effects[n].get(), nullptr) << n;
}

TEST_F(NotGuiltyEffectTest, AMissingListStopsTheRemainingSeats) {
    writeLists(2);
    uNotGuiltyEffectCtrl* ctrl = make();
    EXPECT_NE(ctrl->getEffect(1), nullptr);
    for (u32 seat = 2; seat < uNotGuiltyEffectCtrl::SEAT_NUM; ++seat) EXPECT_EQ(ctrl->getEffect(seat), nullptr) << seat;
    ctrl->setSeat(1);
    ctrl->setSeat(3);
    EXPECT_EQ(ctrl->getSeat(), 3);
    EXPECT_EQ(shown(*ctrl), 0u) << "seat 3 has no effect; seat 1's is hidden";
    ctrl->requestDelete();
}

// The sample data set's verdict timeline (ID_DEMO row 4, the bytes its
// writer puts into the set) makes the controller and moves its seat from 0
// to 4, one seat's effect shown at a time.
TEST_F(NotGuiltyEffectTest, TheDataSetsVerdictTimelineStepsTheSeatFrameByFrame) {
    writeLists(5);
    std::vector<u8> bytes = nStageWriter::qkVerdictDemoTimeline();
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rScheduler demo;
    ASSERT_TRUE(demo.load(stream));
    auto* player = kxNew<uScheduler>();
    const u64 mask = 0;
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_SCHEDULER, player, &mask));
    step();
    player->mLoop = false;
    player->setScheduler(&demo);
    player->setPause(false);
    u32 checked = 0;
    for (u32 n = 0; n < nStageWriter::kQKVerdictDemoFrames; ++n) {
        const f32 frame = player->getFrameF();
        step();
        if (frame < 1.0f) continue;  // the controller is made in the first frames
        cUnit* unit = player->getUnit(0);
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->isKindOf(&uNotGuiltyEffectCtrl::DTI));
        const auto& ctrl = *static_cast<uNotGuiltyEffectCtrl*>(unit);
        const s32 seat = std::min(s32(frame) / s32(nStageWriter::kQKVerdictSeatStep), 4);
        EXPECT_EQ(ctrl.getSeat(), seat) << "frame " << frame;
        EXPECT_EQ(shown(ctrl), 1u << seat) << "frame " << frame;
        ++checked;
    }
    EXPECT_GE(checked, nStageWriter::kQKVerdictDemoFrames - 2);
    player->setScheduler(nullptr);
    player->requestDelete();
}

}  // namespace
