// The save-block fuzz target's run on seeded blocks: running blocks on the
// sample file with any waiting opcode, step, typing position and ring
// values restore and run under the sanitizers without leaving their tables.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/KxRandom.h"
#include "game/app/sAppFlag.h"
#include "game/script/ScriptPlayerState.h"
#include "game/script/ScriptSaveFuzzSupport.h"
#include "game/support/AppResourceFixture.h"

namespace {

class ScriptSaveFuzzTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        return ::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 1});
    }
};

TEST_F(ScriptSaveFuzzTest, SeededBlocksRestoreAndRunInBothSets) {
    sAppFlag* flags = kxNew<sAppFlag>();
    {
        nScriptSaveFuzz::Harness harness(*mpResource, *mpLauncher);
        ASSERT_TRUE(harness.isReady());
        KxRandom random(97);
        std::vector<uint8_t> input(3 + 980);
        for (u32 n = 0; n < 64; ++n) {
            for (uint8_t& byte : input) byte = uint8_t(random.next());
            // Half the blocks run the sample file, most of them with bit 0.
            input[0] = uint8_t((n & 1) | (n & 2));
            if ((n & 4) != 0) input[3 + 4] |= 1;
            harness.run(input.data(), input.size());
        }
    }
    kxDelete(flags);
}

// The target's seeds: a running block of player 3 that has typed into the
// sample's first page, which the run restores and plays on.
TEST_F(ScriptSaveFuzzTest, TheSeedsHoldARunningBlockInTheMiddleOfAPage) {
    sAppFlag* flags = kxNew<sAppFlag>();
    {
        nScriptSaveFuzz::Harness harness(*mpResource, *mpLauncher);
        ASSERT_TRUE(harness.isReady());
        for (const bool vx : {false, true}) {
            SCOPED_TRACE(vx ? "set 2" : "set 1");
            const std::vector<uint8_t> input = harness.seedInput(vx);
            const u32 bytes = vx ? nVX::uScriptPlayer::STATE_BYTES : nQK::uScriptPlayer::STATE_BYTES;
            ASSERT_EQ(input.size(), 3 + bytes);
            EXPECT_EQ(input[0], vx ? 3 : 2);
            const u8* block = input.data() + 3;
            EXPECT_EQ(nScriptPlayerState::readU32(block, 0), 3u) << "player 3's block";
            EXPECT_EQ(nScriptPlayerState::readU32(block, 4) & 1u, 1u) << "running";
            const u32 tail = vx ? 0x44 : 0x4C;
            EXPECT_GT(s32(nScriptPlayerState::readU32(block, tail + nScriptPlayerState::TAIL_TYPING_INDEX)), 0)
                << "typed into the page";
            harness.run(input.data(), input.size());
        }
    }
    kxDelete(flags);
}

}  // namespace
