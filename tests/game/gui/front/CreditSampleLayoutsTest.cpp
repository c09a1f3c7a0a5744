// The credit screens on their sample layouts: every part the port credits
// and the nQK ending credits look up is there and of the kind they use,
// the stage, picture and card sequences run to their ends (a sequence that
// never ended would hold the show), the staff list's blocks are cloned into
// the layout, and the scroll and the layers move the layout's instances.
#include <gtest/gtest.h>

#include <string>

#include "game/gui/front/uCreditGUIs.h"
#include "game/gui/front/uSpecialContentsCreditGUI.h"
#include "game/support/AppResourceFixture.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "sampledata/CreditLayouts.h"
#include "sampledata/SampleData.h"

namespace {

using PortCredit = uSpecialContentsCreditGUI;
using QKFirstPart = uQKCreditFirstGUI;
using QKSecondPart = uQKCreditSecondGUI;

class CreditSampleLayoutsTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
        setLanguage(1);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
    }
    void setLanguage(u32 language) {
        mpGUI->setLanguage(language, 0);
        mpGUI->setLanguage(language, 1);
    }
    // Frames (the unit's move, then its layout's update, as the unit passes
    // run them) until `done` or `limit` frames; answers whether it came.
    template <class Unit, class Done>
    static bool moveUntil(Unit& unit, Done done, u32 limit) {
        for (u32 frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            oneFrame(unit);
        }
        return done();
    }
    template <class Unit>
    static void oneFrame(Unit& unit) {
        unit.move();
        unit.update();
    }
    template <class Object>
    static Object* partOf(uAppGUI& gui, const char* instance, const char* child) {
        cGUIInstance* found = gui.findInstance(instance);
        return found != nullptr ? kxCast<Object>(gui.findChild(found, child)) : nullptr;
    }
};

u32 sequenceOf(uAppGUI& gui, const char* instance) {
    auto* animation = kxCast<cGUIInstAnimation>(gui.findInstance(instance));
    return animation != nullptr ? animation->getSequenceId() : 0;
}

f32 posYOf(uAppGUI& gui, const char* instance) {
    auto* null = kxCast<cGUIInstNull>(gui.findInstance(instance));
    return null != nullptr ? null->getPosY() : -1e9f;
}

TEST_F(CreditSampleLayoutsTest, ThePortCreditsFindEveryPartAndRunTheirShowOnTheLayout) {
    PortCredit credit;
    credit.init();
    ASSERT_NE(credit.getLayout(), nullptr);
    for (const char* name : {"i_titlelogo1", "i_titlelogo1_eng", "i_titlelogo2", "i_titlelogo2_eng", "i_juxlogo", "i_crecit1",
                             "i_picture", "i_credit", "i_credit_corporate", "i_crecit_DP", "i_BG", "i_corporateLogo",
                             "i_chraAnime"})
        EXPECT_NE(kxCast<cGUIInstAnimation>(credit.findInstance(name)), nullptr) << name;
    const struct {
        const char* instance;
        const char* child;
        bool text;
    } children[] = {{"i_crecit1", "text1", true},           {"i_picture", "pic0", false},
                    {"i_picture", "pic1", false},           {"i_credit", "staffName", true},
                    {"i_credit", "staffName_1", true},      {"i_credit_corporate", "corporateName", true},
                    {"i_crecit_DP", "text_DP", true},       {"i_crecit_DP", "text_DP_name", true},
                    {"i_corporateLogo", "t_corporateLogo", false}};
    for (const auto& c : children) {
        const bool found = c.text ? partOf<cGUIObjMessage>(credit, c.instance, c.child) != nullptr
                                  : partOf<cGUIObjTexture>(credit, c.instance, c.child) != nullptr;
        EXPECT_TRUE(found) << c.instance << " " << c.child;
    }
    ASSERT_NE(partOf<cGUIObjTexture>(credit, "i_picture", "pic0"), nullptr);
    EXPECT_EQ(partOf<cGUIObjTexture>(credit, "i_picture", "pic0")->getTexture(), u32(PortCredit::TEXTURES[2]));

    credit.begin();
    EXPECT_EQ(credit.mList.mBlocks.size(), 4u) << "the sample staff file's company lines";
    EXPECT_NE(credit.mList.mJobs.find("Job 8\n"), std::string::npos) << "the job titles of the text language's file";
    for (s32 stage = 0; stage < 4; ++stage) {
        credit.showStage(stage);
        ASSERT_TRUE(moveUntil(credit, [&] { return credit.isStageTimeUp(); }, 200)) << stage;
        credit.hideStage();
        ASSERT_TRUE(moveUntil(credit, [&] { return credit.isStageHidden(); }, 60)) << "stage " << stage << " closes";
    }
    credit.startScroll();
    oneFrame(credit);
    EXPECT_FLOAT_EQ(posYOf(credit, "i_crecit_DP"), credit.mOpeningY);
    EXPECT_FLOAT_EQ(posYOf(credit, "i_credit"), credit.mListY);
    EXPECT_LT(credit.mOpeningY, PortCredit::SCROLL_START) << "moving up";
    // The change-over ends on the layout and the next picture holds.
    ASSERT_TRUE(moveUntil(credit, [&] { return credit.mPictureStep == 1; }, 2000));
    EXPECT_EQ(sequenceOf(credit, "i_picture"), u32(PortCredit::SEQ_CHANGE));
    ASSERT_TRUE(moveUntil(credit, [&] { return sequenceOf(credit, "i_picture") == PortCredit::SEQ_RUN; }, 60));
    EXPECT_EQ(partOf<cGUIObjTexture>(credit, "i_picture", "pic0")->getTexture(), u32(PortCredit::TEXTURES[3]));
    ASSERT_TRUE(moveUntil(credit, [&] { return credit.isScrollFinished(); }, 4000));
    oneFrame(credit);
    EXPECT_FLOAT_EQ(posYOf(credit, "i_juxlogo"), PortCredit::MAKER_OFFSET);
    credit.showStage(4);
    ASSERT_TRUE(moveUntil(credit, [&] { return credit.isStageTimeUp(); }, 200));
    credit.hideStage();
    EXPECT_TRUE(moveUntil(credit, [&] { return credit.isStageHidden(); }, 60)) << "the maker logo closes";
    credit.end();
}

TEST_F(CreditSampleLayoutsTest, TheQKCardsRunToTheirEndsAndTheSecondPartBindsItsLayerInBothKinds) {
    for (const bool japanese : {true, false}) {
        setLanguage(japanese ? 0 : 1);
        for (std::string archive : {nSampleData::kQKCreditFirstArchive, nSampleData::kQKCreditSecondArchive}) {
            if (!japanese) archive.replace(archive.rfind("_jpn"), 4, "_eng");
            ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, archive.c_str(), false)) << archive;
        }
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));

        QKFirstPart first;
        first.init();
        ASSERT_NE(kxCast<cGUIInstAnimation>(first.findInstance("i_credit")), nullptr) << japanese;
        for (s32 card = 1; card < s32(QKFirstPart::CARD_NUM); ++card) {
            first.showCredit(card);
            EXPECT_EQ(sequenceOf(first, "i_credit"), QKFirstPart::CARD_SEQUENCES[card]);
            EXPECT_TRUE(moveUntil(first, [&] { return !first.isShowing(); }, 200)) << "card " << card << " ends";
            EXPECT_EQ(sequenceOf(first, "i_credit"), QKFirstPart::SEQ_HIDDEN);
        }

        QKSecondPart second;
        second.init();
        if (japanese) {
            ASSERT_NE(kxCast<cGUIInstNull>(second.findInstance("Null0")), nullptr);
            second.showAtStart();
            second.startScroll();
            ASSERT_TRUE(moveUntil(second, [&] { return second.getSubStep() == 7; }, 20000));
            EXPECT_FLOAT_EQ(kxCast<cGUIInstNull>(second.findInstance("Null0"))->getPosX(), 38575.0f) << "the last stop";
        } else {
            ASSERT_NE(partOf<cGUIObjTexture>(second, "i_staff", "text00"), nullptr);
            second.startScroll();
            ASSERT_TRUE(moveUntil(second, [&] { return second.getSubStep() == 11; }, 1000));
            EXPECT_EQ(sequenceOf(second, "i_staff"), u32(QKSecondPart::SEQ_STAFF_HOLD));
            EXPECT_EQ(partOf<cGUIObjTexture>(second, "i_staff", "text00")->getTexture(), u32(QKSecondPart::pageTexture(0, 0)));
        }
        second.finish();
        EXPECT_TRUE(moveUntil(second, [&] { return !second.isRno1(); }, 40)) << japanese;
        mpResource->releaseList(sAppResource::LIST_AREA);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
    }
}

// The nVX staff roll on its generated layouts (the scripts of an ending
// chapter drive the same calls): a first-part page shows its picture and
// hides itself at its end, the second part binds its layer or its pages,
// and the shared background carries its strips 2.42875 units a frame.
TEST_F(CreditSampleLayoutsTest, TheVXStaffRollRunsItsPagesAndTheBackgroundCarriesItsStrips) {
    for (const bool japanese : {true, false}) {
        SCOPED_TRACE(japanese);
        setLanguage(japanese ? 0 : 1);
        for (std::string archive : {uCreditFirstGUI::ARCHIVE, uCreditSecondGUI::ARCHIVE}) {
            if (!japanese) archive.replace(archive.rfind("_jpn"), 4, "_eng");
            ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, archive.c_str(), false)) << archive;
        }
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));

        uCreditFirstGUI first;
        first.init();
        ASSERT_NE(first.getCredit(), nullptr);
        first.showPage(12);
        EXPECT_FALSE(first.isPlayingPage()) << "past the table";
        EXPECT_EQ(sequenceOf(first, "i_credit"), u32(nTitleGUI::SEQ_HIDDEN));
        for (u32 page : {0u, 11u}) {
            first.showPage(page);
            EXPECT_EQ(sequenceOf(first, "i_credit"), uCreditFirstGUI::PAGE_SEQUENCES[page]);
            oneFrame(first);
            const auto* picture = partOf<cGUIObjTexture>(first, "i_credit", "t_page");
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->getTexture(), page + 1) << "page " << page << " shows its picture";
            EXPECT_TRUE(picture->getVisible());
            EXPECT_TRUE(moveUntil(first, [&] { return !first.isPlayingPage(); }, 200)) << "page " << page << " ends";
            EXPECT_EQ(sequenceOf(first, "i_credit"), u32(nTitleGUI::SEQ_HIDDEN));
        }

        uCreditSecondGUI second;
        second.init();
        EXPECT_EQ(second.isPageMode(), !japanese);
        if (japanese) {
            ASSERT_NE(kxCast<cGUIInstNull>(second.findInstance("Null0")), nullptr);
            ASSERT_NE(second.findInstance("i_roll11"), nullptr);
        } else {
            ASSERT_NE(partOf<cGUIObjTexture>(second, "i_staff", "text00"), nullptr);
        }

        uCreditSecondBgGUI background;
        background.init();
        auto* layer = kxCast<cGUIInstNull>(background.findInstance("Null0"));
        ASSERT_NE(layer, nullptr);
        background.startScroll();
        for (u32 frame = 0; frame < 100; ++frame) oneFrame(background);
        const f32 x = 100 * uCreditSecondBgGUI::SCROLL_SPEED;
        EXPECT_NEAR(layer->getPosX(), x, 1e-2f) << "the layer itself moves";
        // Strip k stands k + 1 pitches left of the layer: strip 0 has come
        // x units in from the left of the screen.
        auto* strip = kxCast<cGUIInstAnimation>(background.findInstance("i_strip0"));
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->getPosX(), -nSampleData::kBackgroundPitch);
        EXPECT_NEAR(layer->getPosX() + strip->getPosX(), x - nSampleData::kBackgroundPitch, 1e-2f);
        EXPECT_EQ(partOf<cGUIObjTexture>(background, "i_strip3", "t_strip")->getTexture(), 4u);

        mpResource->releaseList(sAppResource::LIST_AREA);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
    }
}

// Every picture the layouts name is written, with a name a person reads.
TEST(CreditSamplePictures, EveryLayoutTextureHasItsNamedPicture) {
    const auto pictures = nSampleData::creditPictures(1);
    for (const auto& layout : {nSampleData::portCreditLayout(), nSampleData::qkCreditFirstLayout(),
                               nSampleData::qkCreditSecondLayout(true), nSampleData::qkCreditSecondLayout(false),
                               nSampleData::vxCreditFirstLayout(), nSampleData::vxCreditSecondLayout(true),
                               nSampleData::vxCreditSecondLayout(false), nSampleData::creditBackgroundLayout()}) {
        for (const auto& texture : layout.textures) {
            ASSERT_TRUE(texture.path.has_value()) << texture.id;
            bool written = false;
            for (const auto& picture : pictures) written = written || picture.first == *texture.path;
            EXPECT_TRUE(written) << *texture.path;
        }
    }
    EXPECT_EQ(nSampleData::portCreditPictureName(u32(PortCredit::TEXTURES[2])), "Credit Picture 1");
    EXPECT_EQ(nSampleData::portCreditPictureName(u32(PortCredit::TEXTURES[12])), "Credit Picture 11");
    EXPECT_EQ(nSampleData::qkCreditPictureName(true, u32(QKSecondPart::pageTexture(6, 0))), "QK Staff Page 6-0");
}

}  // namespace
