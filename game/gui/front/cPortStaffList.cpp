#include "game/gui/front/cPortStaffList.h"

#include <cstring>

#include "gui/message/rGUIMessage.h"

// Message, staff line, name font, company logo, no name.
const cPortCreditJob cPortStaffList::JOBS[JOB_NUM] = {
    {0, 0, false, -1, false},
    {1, 256, false, -1, false},
    {2, -1, false, -1, false},
    {3, -1, false, -1, false},
    {4, 5, false, -1, false},
    {5, 7, false, -1, false},
    {6, -1, false, -1, false},
    {7, 1, false, -1, false},
    {8, 18, false, -1, false},
    {9, 26, false, -1, false},
    {10, 28, false, -1, false},
    {11, 31, false, -1, false},
    {12, 33, false, -1, false},
    {13, 35, false, -1, false},
    {14, 37, false, -1, false},
    {15, 145, true, -1, false},
    {16, 146, false, -1, false},
    {17, 147, false, -1, false},
    {18, 149, false, -1, false},
    {19, 151, false, -1, false},
    {20, 152, false, -1, false},
    {21, 153, false, -1, false},
    {22, 157, false, -1, false},
    {23, 158, false, -1, false},
    {24, 186, false, -1, false},
    {25, 191, false, -1, false},
    {26, 243, false, -1, false},
    {27, 3, false, -1, false},
    {28, 20, false, -1, false},
    {29, 22, false, -1, false},
    {30, 24, false, -1, false},
    {31, 49, false, -1, false},
    {32, 52, false, -1, false},
    {33, 53, false, -1, false},
    {34, 54, false, -1, false},
    {35, 57, false, -1, false},
    {36, 62, false, 0, true},
    {37, 70, false, -1, false},
    {38, 71, false, -1, false},
    {39, 72, false, -1, false},
    {40, 73, false, -1, false},
    {41, 74, false, -1, false},
    {42, 75, false, -1, false},
    {43, 76, false, -1, false},
    {44, 77, false, -1, false},
    {45, 78, false, -1, false},
    {46, 79, false, -1, false},
    {47, 80, false, -1, false},
    {48, 81, false, -1, false},
    {49, 82, false, -1, false},
    {50, 83, false, -1, false},
    {51, 86, true, -1, false},
    {52, 87, false, -1, false},
    {53, 88, false, -1, false},
    {54, 89, false, -1, false},
    {55, 90, false, -1, false},
    {56, 91, false, -1, false},
    {57, 92, false, -1, false},
    {58, 93, false, -1, false},
    {59, 94, false, -1, false},
    {60, 95, false, -1, false},
    {61, 122, false, -1, false},
    {62, 123, false, -1, false},
    {63, 124, false, -1, false},
    {64, 125, false, -1, false},
    {65, 126, false, -1, false},
    {66, 127, false, -1, false},
    {67, 128, false, -1, false},
    {68, 129, false, -1, false},
    {69, 130, false, -1, false},
    {70, 121, true, -1, false},
    {71, -1, false, -1, false},
    {72, 165, true, -1, false},
    {73, 166, true, -1, false},
    {74, 167, true, -1, false},
    {75, 168, true, -1, false},
    {76, 171, false, -1, false},
    {77, 176, false, -1, false},
    {78, 180, false, -1, false},
    {79, -1, false, -1, false},
    {80, -1, false, -1, false},
    {81, 196, false, -1, false},
    {82, 209, false, -1, false},
    {83, 213, false, -1, false},
    {84, 218, false, -1, false},
    {85, 227, false, -1, false},
    {86, 238, false, -1, false},
    {87, -1, false, -1, false},
    {88, 63, false, -1, false},
    {89, 64, false, -1, false},
    {90, 65, false, -1, false},
    {91, 58, false, -1, false},
    {92, 40, false, -1, false},
    {93, 41, false, -1, false},
    {94, 162, false, 1, true},
};

const cPortCreditJob* cPortStaffList::jobOfLine(s32 line) {
    if (line < 0) return nullptr;
    for (const cPortCreditJob& job : JOBS)
        if (job.mStaffLine == line) return &job;
    return nullptr;
}

namespace {

const char* staffOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void cPortStaffList::breakBoth(const char* breaks) {
    mJobs += breaks;
    mNames += breaks;
}

void cPortStaffList::build(const Source& source) {
    mJobs.clear();
    mNames.clear();
    mOpening.clear();
    mClosing.clear();
    mOpeningTitle.clear();
    mClosingTitle.clear();
    mNewNameBlocks = 0;
    mNewLogoBlocks = 0;
    u32 companies = 0;
    for (s32 line = 0; line < STAFF_LINE_NUM; ++line) {
        const char* text = staffOrEmpty(source.staffText(line));
        const cPortCreditJob* job = jobOfLine(line);
        const char* title = job != nullptr ? staffOrEmpty(source.jobText(job->mMessage)) : "";
        if (std::strcmp(text, title) == 0) addCompany(source, line, companies++, text, job);
        else addLine(line, text, title, job != nullptr);
    }
}

// The logo's room comes first (one line for logo 0, five for the larger
// logo 1), then the name's; the offsets are measured down the name column.
void cPortStaffList::addCompany(const Source& source, s32 line, u32 block, const char* text,
                                const cPortCreditJob* job) {
    if (block >= mBlocks.size()) mBlocks.emplace_back();
    Block& entry = mBlocks[block];
    const s32 logo = job != nullptr ? job->mLogo : -1;
    const s32 lineHeight = source.lineHeight();
    entry.mLogo = logo;
    if (logo == 0 || logo == 1) {
        if (!entry.mHasLogo) {
            entry.mHasLogo = true;
            entry.mLogoScale = logo == 1 ? LOGO_SCALE : 1.0f;
            ++mNewLogoBlocks;
        }
        breakBoth(logo == 0 ? "\n" : "\n\n\n\n\n");
        entry.mLogoOffset = source.namesHeight(mNames) - f32(logo == 1 ? lineHeight / 2 : lineHeight);
        breakBoth("\n\n");
    }
    if (job == nullptr || !job->mNoName) {
        if (!entry.mHasName) {
            entry.mHasName = true;
            ++mNewNameBlocks;
        }
        entry.mName = text;
        entry.mNameFont = job != nullptr && job->mNameFont;
        entry.mNameOffset = source.namesHeight(mNames) - f32(lineHeight);
        breakBoth(line == SHORT_COMPANY_LINE ? "\n" : "\n\n");
    }
}

// Every ordinary line adds exactly one break to both columns, so the
// titles stay beside their names.
void cPortStaffList::addLine(s32 line, const char* text, const char* title, bool hasJob) {
    if (line == CLOSING_LINE || line == CLOSING_LINE + 1) {
        if (!mClosing.empty()) mClosing += '\n';
        mClosing += text;
        if (line == CLOSING_LINE) mClosingTitle = title;
        return;
    }
    if (line == OPENING_LINE) {
        mOpening += text;
        mOpeningTitle = title;
        return;
    }
    if (rGUIMessage::isValidMessage(text)) mNames += text;
    if (hasJob && title[0] != '\0') mJobs += title;
    breakBoth("\n");
}
