// The port staff credits: the staff list built from small message tables
// (company lines, their logo and name room, the single break after line
// 165, the opening and closing blocks, placeholder texts), the logo scaled
// once across showings, and the unit without its layout: the scroll to the
// maker logo's last place, the pause and the slideshow's order.
#include "game/gui/front/uSpecialContentsCreditGUI.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sampledata/CreditSamples.h"

namespace {

using PortCredit = uSpecialContentsCreditGUI;

// Staff and job texts by number; heights count lines of 10 units.
class PortFakeSource : public cPortStaffList::Source {
public:
    const char* staffText(s32 line) const override {
        auto it = mStaff.find(line);
        return it != mStaff.end() ? it->second.c_str() : nullptr;
    }
    const char* jobText(s32 message) const override {
        auto it = mJobs.find(message);
        return it != mJobs.end() ? it->second.c_str() : nullptr;
    }
    f32 namesHeight(const std::string& names) const override {
        s32 lines = names.empty() ? 0 : 1;
        for (char c : names) lines += c == '\n';
        return f32(lines * kLine);
    }
    s32 lineHeight() const override { return kLine; }

    static constexpr s32 kLine = 10;
    std::map<s32, std::string> mStaff;
    std::map<s32, std::string> mJobs;
};

s32 portBreaks(const std::string& text) {
    s32 n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Every line has a plain name so only the lines a case sets are companies.
PortFakeSource plainPortStaff() {
    PortFakeSource source;
    for (s32 line = 0; line < cPortStaffList::STAFF_LINE_NUM; ++line) source.mStaff[line] = "n" + std::to_string(line);
    return source;
}

TEST(PortStaffListTest, TheJobTableHasOneRowPerPlacedLine) {
    std::vector<s32> seen(cPortStaffList::STAFF_LINE_NUM, 0);
    for (const cPortCreditJob& job : cPortStaffList::JOBS)
        if (job.mStaffLine >= 0) ++seen.at(job.mStaffLine);
    for (s32 count : seen) EXPECT_LE(count, 1);
    const struct {
        s32 line;
        s32 message;
        bool nameFont;
        s32 logo;
        bool noName;
    } rows[] = {{0, 0, false, -1, false}, {256, 1, false, -1, false}, {62, 36, false, 0, true},
                {162, 94, false, 1, true}, {165, 72, true, -1, false}, {121, 70, true, -1, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        const cPortCreditJob* job = cPortStaffList::jobOfLine(r.line);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->mMessage, r.message);
        EXPECT_EQ(job->mNameFont, r.nameFont);
        EXPECT_EQ(job->mLogo, r.logo);
        EXPECT_EQ(job->mNoName, r.noName);
    }
    EXPECT_EQ(cPortStaffList::jobOfLine(2), nullptr);
}

// Ordinary lines add one break to both columns; company lines add their
// room to both, so the columns stay line for line aligned.
TEST(PortStaffListTest, CompanyLinesLeaveRoomAndLine165GetsOneBreak) {
    PortFakeSource source = plainPortStaff();
    source.mJobs[72] = "Studio";
    source.mStaff[165] = "Studio";  // a company named like its title
    source.mJobs[36] = "";
    source.mStaff[62] = "";  // logo 0, no name
    source.mJobs[94] = "";
    source.mStaff[162] = "";  // logo 1, no name
    source.mJobs[15] = "Corp";
    source.mStaff[145] = "Corp";
    source.mStaff[10] = "";  // no job row, empty: a company without logo
    source.mStaff[11] = "DUMMY";
    source.mJobs[8] = "Director";
    cPortStaffList list;
    list.build(source);

    EXPECT_EQ(portBreaks(list.mJobs), portBreaks(list.mNames));
    // 255 lines between 1 and 255 minus 5 companies give one break each;
    // companies: 10 "\n\n", 62 "\n"+"\n\n", 145 "\n\n", 162 "\n\n\n\n\n"+"\n\n", 165 "\n".
    EXPECT_EQ(portBreaks(list.mNames), 250 + 2 + 3 + 2 + 7 + 1);
    EXPECT_EQ(list.mNames.find("DUMMY"), std::string::npos) << "placeholders add only their break";
    EXPECT_NE(list.mJobs.find("Director"), std::string::npos);
    ASSERT_EQ(list.mBlocks.size(), 5u);
    const cPortStaffList::Block& blank = list.mBlocks[0];
    EXPECT_TRUE(blank.mHasName);
    EXPECT_FALSE(blank.mHasLogo);
    EXPECT_EQ(blank.mName, "");
    EXPECT_FALSE(list.mBlocks[1].mHasName) << "no-name row";
    EXPECT_EQ(list.mBlocks[1].mLogo, 0);
    EXPECT_EQ(list.mBlocks[3].mLogo, 1);
    EXPECT_FLOAT_EQ(list.mBlocks[3].mLogoScale, cPortStaffList::LOGO_SCALE);
    EXPECT_FLOAT_EQ(list.mBlocks[1].mLogoScale, 1.0f);
    EXPECT_TRUE(list.mBlocks[4].mNameFont);
    EXPECT_EQ(list.mBlocks[4].mName, "Studio");

    // Line 10 stands after lines 1-9: nine breaks; its name sits a line up
    // from the bottom of the column measured so far.
    EXPECT_FLOAT_EQ(blank.mNameOffset, f32(9 * PortFakeSource::kLine));
    // Logo offsets are measured after the logo's room: 63 breaks before
    // line 62's logo less a line, 170 before line 162's less half a line.
    EXPECT_FLOAT_EQ(list.mBlocks[1].mLogoOffset, 640.0f - 10.0f);
    EXPECT_FLOAT_EQ(list.mBlocks[3].mLogoOffset, 1710.0f - 5.0f);
}

TEST(PortStaffListTest, OpeningAndClosingBlocksTakeTheirLinesAndTitles) {
    PortFakeSource source = plainPortStaff();
    source.mJobs[0] = "Producer";
    source.mJobs[1] = "Thanks";
    source.mStaff[257] = "";  // equal to its (missing) title: a company line
    cPortStaffList list;
    list.build(source);
    EXPECT_EQ(list.mOpening, "n0");
    EXPECT_EQ(list.mOpeningTitle, "Producer");
    EXPECT_EQ(list.mClosing, "n256");
    source.mStaff[257] = "n257";
    list.build(source);
    EXPECT_EQ(list.mClosing, "n256\nn257");
    EXPECT_EQ(list.mClosingTitle, "Thanks");
    EXPECT_EQ(list.mNames.find("n0\n"), std::string::npos);
    EXPECT_EQ(list.mNames.find("n256"), std::string::npos);
}

TEST(PortStaffListTest, MissingTextsReadAsEmptyAndBlocksAreReused) {
    PortFakeSource empty;
    cPortStaffList list;
    list.build(empty);
    EXPECT_EQ(list.mOpening, "");
    // Every line is a company line when all texts are empty.
    const size_t blocks = list.mBlocks.size();
    EXPECT_EQ(blocks, size_t(cPortStaffList::STAFF_LINE_NUM));
    EXPECT_GT(list.mNewLogoBlocks, 0u);
    list.build(empty);
    EXPECT_EQ(list.mBlocks.size(), blocks);
    EXPECT_EQ(list.mNewLogoBlocks, 0u) << "a second showing makes no new logo";
    EXPECT_EQ(list.mNewNameBlocks, 0u);
    const cPortStaffList::Block& logo1 = list.mBlocks[162];
    EXPECT_FLOAT_EQ(logo1.mLogoScale, cPortStaffList::LOGO_SCALE) << "scaled once, not twice";
}

// The generated sample files form a list with its four company blocks.
TEST(PortStaffListTest, TheSampleFilesMakeTheFourCompanyBlocks) {
    PortFakeSource source;
    for (const auto& [number, text] : nSampleData::creditStaffMessages()) source.mStaff[s32(number)] = text;
    for (const auto& [number, text] : nSampleData::creditJobMessages()) source.mJobs[s32(number)] = text;
    EXPECT_EQ(source.mStaff.size(), size_t(cPortStaffList::STAFF_LINE_NUM));
    cPortStaffList list;
    list.build(source);
    ASSERT_EQ(list.mBlocks.size(), 4u);
    EXPECT_EQ(list.mBlocks[0].mLogo, 0);
    EXPECT_EQ(list.mBlocks[1].mName, "Sample Studio");
    EXPECT_EQ(list.mBlocks[2].mLogo, 1);
    EXPECT_EQ(list.mBlocks[3].mName, "Port Works");
    EXPECT_EQ(list.mOpening, "Staff 0");
    EXPECT_EQ(list.mClosing, "Staff 256\nStaff 257");
    EXPECT_NE(list.mJobs.find("Job 8\n"), std::string::npos);
}

// ---- The unit without its layout ----

struct PortCreditDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

class PortCreditTest : public ::testing::Test {
protected:
    // Frames at 30 a second without a main system.
    static constexpr f32 kFrame = 1.0f / 30.0f;
    std::unique_ptr<PortCredit, PortCreditDeleter> mpCredit{kxNew<PortCredit>()};
};

TEST_F(PortCreditTest, StagesCountDownAndTheScrollEndsWithTheMakerLogoAtItsOffset) {
    mpCredit->showStage(-1);
    EXPECT_EQ(mpCredit->mStage, -1);
    mpCredit->showStage(1);
    EXPECT_EQ(mpCredit->mMode, PortCredit::MODE_STAGE);
    EXPECT_FALSE(mpCredit->isStageTimeUp());
    for (int f = 0; f < 121; ++f) mpCredit->move();
    EXPECT_TRUE(mpCredit->isStageTimeUp()) << "4 seconds";
    EXPECT_TRUE(mpCredit->isStageHidden()) << "no part to close";

    EXPECT_FLOAT_EQ(mpCredit->startScroll(), 101.0f);
    mpCredit->move();
    EXPECT_NEAR(mpCredit->mOpeningY, 1080.0f - 2825.0f * kFrame / 101.0f, 1e-2f);
    while (!mpCredit->isScrollFinished()) mpCredit->move();
    EXPECT_FLOAT_EQ(mpCredit->mMakerY, PortCredit::MAKER_OFFSET);
    EXPECT_FLOAT_EQ(mpCredit->mOpeningY, 1080.0f - 2825.0f);
    mpCredit->move();
    EXPECT_FLOAT_EQ(mpCredit->mMakerY, PortCredit::MAKER_OFFSET) << "stays there";
    mpCredit->showStage(4);
    mpCredit->move();
    EXPECT_FLOAT_EQ(mpCredit->mMakerY, PortCredit::MAKER_OFFSET) << "and during stage 4";
}

TEST_F(PortCreditTest, TheHaltedFlagFreezesTheScrollTheSlideshowAndTheStageTime) {
    mpCredit->startScroll();
    for (int f = 0; f < 660; ++f) mpCredit->move();
    ASSERT_EQ(mpCredit->mPictureStep, 0) << "22 seconds in";
    const f32 left = mpCredit->mScrollLeft;
    const f32 picture = mpCredit->mPictureTimer;
    const f32 y = mpCredit->mOpeningY;
    mpCredit->mHalted = true;
    for (int f = 0; f < 600; ++f) mpCredit->move();
    EXPECT_EQ(mpCredit->mScrollLeft, left);
    EXPECT_EQ(mpCredit->mPictureTimer, picture);
    EXPECT_EQ(mpCredit->mOpeningY, y);
    mpCredit->showStage(2);
    const f32 countdown = mpCredit->mStageCountdown;
    mpCredit->move();
    EXPECT_EQ(mpCredit->mStageCountdown, countdown);
    mpCredit->mHalted = false;
    mpCredit->move();
    EXPECT_LT(mpCredit->mStageCountdown, countdown);
}

// The slideshow starts when the opening block reaches 540 and shows the
// pictures T[2] to T[12], 8 seconds each, then closes.
TEST_F(PortCreditTest, TheSlideshowShowsElevenPicturesInOrder) {
    mpCredit->startScroll();
    std::vector<s32> shown;
    std::vector<u32> frames;
    u32 frame = 0;
    while (mpCredit->mPictureSequence != PortCredit::SEQ_CLOSE && frame < 6000) {
        mpCredit->move();
        ++frame;
        if (mpCredit->mPictureStep == 0 && shown.empty()) {
            EXPECT_LE(mpCredit->mOpeningY, PortCredit::PICTURE_START);
            EXPECT_EQ(mpCredit->mPictureSequence, u32(PortCredit::SEQ_OPEN));
        }
        if (mpCredit->mPictureStep >= 0 && (shown.empty() || shown.back() != mpCredit->mPicture0)) {
            shown.push_back(mpCredit->mPicture0);
            frames.push_back(frame);
        }
    }
    ASSERT_EQ(mpCredit->mPictureSequence, u32(PortCredit::SEQ_CLOSE));
    const std::vector<s32> expected(PortCredit::TEXTURES + 2, PortCredit::TEXTURES + PortCredit::TEXTURE_NUM);
    EXPECT_EQ(shown, expected);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(f32(frames[i] - frames[i - 1]), 240.0f, 1.0f) << i;
    EXPECT_NEAR(f32(frame - frames.back()), 240.0f, 1.0f) << "the last one holds 8 seconds too";
    EXPECT_EQ(mpCredit->mPicture0, PortCredit::TEXTURES[12]);
}

}  // namespace
