// The pair-reasoning controller's item names over the generated name
// messages: evidence and (set nQK) characters of the court record by their
// list place, the set nQK's id limits, and the empty name for everything
// else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/AppResourceFixture.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/ScriptSample.h"

namespace {

class PairReasoningItemNamesTest : public AppResourceFixture {
protected:
    void TearDown() override {
        kxDelete(mpCtrl);
        kxDelete(mpScenario);
        for (cResource* names : mHeld) mpResource->release(names);
        AppResourceFixture::TearDown();
    }
    // The generated name messages of one kind, loaded under the path the
    // controller asks for.
    void addNames(bool cast) {
        const std::string path = std::string(cast ? nSampleData::kCastNames : nSampleData::kEvidenceNames) + "jpn";
        char buffer[256];
        KxString mapped;
        const char* resolved = sAppResource::resolvePath(&rGUIMessage::DTI, path.c_str(), buffer, mapped);
        ASSERT_NE(resolved, nullptr);
        auto* names = static_cast<rGUIMessage*>(mpResource->createEntry(&rGUIMessage::DTI, resolved, 0, 0));
        ASSERT_NE(names, nullptr);
        mBytes.push_back(nGuiTextFixture::writeGmd(nSampleData::pairReasoningNames(cast, "jpn")));
        KxMemoryStream stream;
        stream.attach(mBytes.back().data(), u32(mBytes.back().size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(names->load(stream));
        names->addState(cResource::STATE_LOADED);
        mHeld.push_back(names);
    }
    // A scenario of the set whose court record lists `evidence` and `cast`,
    // and the controller set up for it.
    void start(bool qk, const std::vector<u32>& evidence, const std::vector<u32>& cast) {
        mpLauncher->changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        addNames(false);
        if (qk) addNames(true);
        mpScenario = qk ? kxNew<nQK::sScenario>() : kxNew<nVX::sScenario>();
        for (u32 id : evidence) mpScenario->addEvidence(id);
        for (u32 id : cast) mpScenario->addCast(id);
        mpCtrl = kxNew<uPairReasoningCtrl>();
        nPairReasoningRows::loadNames(mpCtrl->mpEvidenceNameMsg, mpCtrl->mpCastNameMsg, qk);
    }
    static std::string name(bool cast, u32 id) { return nSampleData::pairReasoningName(cast, "jpn", id); }

    nQK::sScenario* mpScenario = nullptr;
    uPairReasoningCtrl* mpCtrl = nullptr;
    std::vector<cResource*> mHeld;
    std::vector<std::vector<uint8_t>> mBytes;
};

struct NameCase {
    s32 tab;
    u32 index;
    // The name of this id of the tab's file, or "" (-1).
    s32 id;
};

TEST_F(PairReasoningItemNamesTest, TheQKSetNamesEvidenceAndCharactersBelowItsLimits) {
    start(true, {6, 189, 190}, {7, 73, 74});
    const NameCase cases[] = {
        {0, 0, 6}, {0, 1, 189}, {0, 2, -1}, {0, 3, -1}, {1, 0, 7}, {1, 1, 73}, {1, 2, -1}, {2, 0, -1}, {-1, 0, -1},
    };
    for (const NameCase& c : cases) {
        const std::string expected = c.id < 0 ? "" : name(c.tab == 1, u32(c.id));
        EXPECT_EQ(mpCtrl->getItemName(c.tab, c.index), expected) << c.tab << " " << c.index;
    }
}

TEST_F(PairReasoningItemNamesTest, TheVXSetNamesEvidenceOnly) {
    start(false, {6, 195}, {7});
    ASSERT_NE(mpCtrl->mpEvidenceNameMsg, nullptr);
    EXPECT_EQ(mpCtrl->getItemName(0, 0), name(false, 6));
    EXPECT_EQ(mpCtrl->getItemName(0, 1), name(false, 195)) << "no id limit in set nVX";
    EXPECT_EQ(mpCtrl->getItemName(0, 9), std::string()) << "past the list";
    EXPECT_EQ(mpCtrl->getItemName(1, 0), std::string()) << "no character names";
    EXPECT_EQ(mpCtrl->mpCastNameMsg, nullptr);
}

TEST_F(PairReasoningItemNamesTest, WithoutTheNameFilesEveryNameIsEmpty) {
    mpScenario = kxNew<nQK::sScenario>();
    mpScenario->addEvidence(6);
    mpCtrl = kxNew<uPairReasoningCtrl>();
    nPairReasoningRows::loadNames(mpCtrl->mpEvidenceNameMsg, mpCtrl->mpCastNameMsg, true);
    EXPECT_EQ(mpCtrl->getItemName(0, 0), std::string());
    EXPECT_EQ(mpCtrl->mpEvidenceNameMsg, nullptr);
}

}  // namespace
