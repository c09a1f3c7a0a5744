#pragma once
// What the save-block fuzz target and its seeded test share: the sample
// scripts of both sets as loaded message files, each set's manager with
// players 0-3 on text objects of their own, and one run: an input-made
// block (980 or 972 bytes) restored into an input-chosen player, which then
// runs some frames.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/gui/framework/cGUIObjScript.h"
#include "game/script/ScriptSampleSupport.h"
#include "gui/message/rGUIMessage.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "sampledata/ScriptSample.h"

namespace nScriptSaveFuzz {

template <class Scenario, class Player>
struct SetPlayers {
    Scenario* mpScenario = kxNew<Scenario>();
    Player* mpPlayers[4] = {};
    cGUIObjScript* mpTexts[4] = {};

    SetPlayers() {
        mpScenario->setRunning();
        for (u32 k = 0; k < 4; ++k) {
            mpPlayers[k] = Player::create(static_cast<s32>(k));
            mpTexts[k] = kxNew<cGUIObjScript>();
            mpPlayers[k]->bindTextObject(mpTexts[k]);
            mpScenario->setScriptPlayer(k, mpPlayers[k]);
        }
    }
    ~SetPlayers() {
        for (u32 k = 0; k < 4; ++k) {
            mpScenario->setScriptPlayer(k, nullptr);
            mpPlayers[k]->clear();
            kxDelete(mpPlayers[k]);
            kxDelete(mpTexts[k]);
        }
        kxDelete(mpScenario);
    }
    // Byte 1 picks the player, byte 2 the frames, bit 1 of byte 0 whether
    // the block names the sample file; the rest is the block.
    void run(const uint8_t* data, size_t size) {
        std::vector<u8> block(Player::STATE_BYTES, 0);
        if (size > 3) std::memcpy(block.data(), data + 3, std::min(size - 3, block.size()));
        if ((data[0] & 2) != 0) {
            const u32 file = nScriptTest::kSampleFile;
            std::memcpy(block.data() + (Player::STATE_BYTES == 980 ? 0xC : 0x8), &file, Player::STATE_BYTES == 980 ? 2 : 4);
        }
        Player& player = *mpPlayers[data[1] & 3];
        player.restoreState(block.data(), 0);
        for (u32 frame = 0; frame < u32(data[2] % 24); ++frame) {
            player.move();
            player.update();
        }
        std::vector<u8> out(Player::STATE_BYTES);
        player.storeState(out.data());
        player.clear();
    }
    // The block of player 3 after `frames` frames of the sample file's first
    // label: a running block in the middle of its first page.
    std::vector<u8> storedBlock(u32 frames) {
        Player& player = *mpPlayers[3];
        std::vector<u8> block(Player::STATE_BYTES, 0);
        if (!player.loadMessage(nScriptTest::kSampleFile, 0, false)) return block;
        for (u32 frame = 0; frame < frames; ++frame) {
            player.move();
            player.update();
        }
        player.storeState(block.data());
        player.clear();
        return block;
    }
};

// Takes the resource manager and GUI system the caller made; the sample
// scripts are entries of the manager until the harness goes.
class Harness {
public:
    Harness(sAppResource& resource, sLauncher& launcher) : mResource(resource), mLauncher(launcher) {
        for (bool qk : {true, false}) {
            // The script's path is resolved into the folder of its set.
            launcher.changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
            rGUIMessage* messages = nScriptTest::addSampleScript(resource, qk, nSampleData::scriptSampleMessages(qk, "jpn"),
                                                                 mBytes[qk ? 0 : 1]);
            if (messages != nullptr) mHeld.push_back(messages);
        }
    }
    ~Harness() {
        for (cResource* held : mHeld) mResource.release(held);
    }
    bool isReady() const { return mHeld.size() == 2; }
    // A seed of the target: the set's byte (with the sample-file bit), player
    // 3, 12 frames, then that player's block saved in the middle of the
    // sample's first page.
    std::vector<uint8_t> seedInput(bool vx) {
        mLauncher.changeEpisodeSet(vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
        std::vector<uint8_t> input = {uint8_t(2 | (vx ? 1 : 0)), 3, 12};
        std::vector<u8> block;
        if (vx) {
            SetPlayers<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer> set;
            block = set.storedBlock(kSeedFrames);
        } else {
            SetPlayers<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer> set;
            block = set.storedBlock(kSeedFrames);
        }
        input.insert(input.end(), block.begin(), block.end());
        return input;
    }
    static constexpr u32 kSeedFrames = 40;
    void run(const uint8_t* data, size_t size) {
        if (size < 3) return;
        const bool vx = (data[0] & 1) != 0;
        mLauncher.changeEpisodeSet(vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
        if (vx) {
            SetPlayers<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer> set;
            set.run(data, size);
        } else {
            SetPlayers<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer> set;
            set.run(data, size);
        }
    }

private:
    sAppResource& mResource;
    sLauncher& mLauncher;
    std::vector<uint8_t> mBytes[2];
    std::vector<cResource*> mHeld;
};

}  // namespace nScriptSaveFuzz
