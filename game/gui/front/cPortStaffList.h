#pragma once
// The staff list of the port credits, built from two message files: the
// staff names (one line a message) and the job titles, joined by a fixed
// job table that says before which staff line each title stands. A staff
// line whose text equals its job title (two empty texts are equal) is a
// company line: it leaves room in both columns for a company-name block
// and, for some, a company logo, placed over that room by the screen.
#include <string>
#include <vector>

#include "platform/types.h"

struct cPortCreditJob {
    s16 mMessage;
    // -1: the title stands before no line.
    s16 mStaffLine;
    bool mNameFont;
    // -1 none, else the company-logo texture (0 or 1).
    s8 mLogo;
    bool mNoName;
};

class cPortStaffList {
public:
    static constexpr s32 STAFF_LINE_NUM = 258;
    static constexpr s32 JOB_NUM = 95;
    static constexpr s32 OPENING_LINE = 0;
    static constexpr s32 CLOSING_LINE = 256;
    // After this company line's name only one line break follows.
    static constexpr s32 SHORT_COMPANY_LINE = 165;
    static constexpr f32 LOGO_SCALE = 0.8f;
    static const cPortCreditJob JOBS[JOB_NUM];

    // The job row placed before `line`, or null.
    static const cPortCreditJob* jobOfLine(s32 line);

    // What the list is read from; a missing text is null.
    class Source {
    public:
        virtual ~Source() = default;
        virtual const char* staffText(s32 line) const = 0;
        virtual const char* jobText(s32 message) const = 0;
        // The laid-out height of the name column holding `names`.
        virtual f32 namesHeight(const std::string& names) const = 0;
        // The height of one line of the name column's font.
        virtual s32 lineHeight() const = 0;
    };

    // One company: its name block and its logo block with their offsets
    // below the list's top. Blocks are made once and reused by later builds.
    struct Block {
        bool mHasName = false;
        bool mHasLogo = false;
        std::string mName;
        bool mNameFont = false;
        s32 mLogo = -1;
        f32 mNameOffset = 0.0f;
        f32 mLogoOffset = 0.0f;
        // The logo's scale against the template's size, set when the logo
        // block is made: a second build must not scale it again.
        f32 mLogoScale = 1.0f;
    };

    void build(const Source& source);

    std::string mJobs;
    std::string mNames;
    std::string mOpening;
    std::string mClosing;
    std::string mOpeningTitle;
    std::string mClosingTitle;
    std::vector<Block> mBlocks;
    // Name and logo blocks made by the last build (the screen clones their
    // instances).
    u32 mNewNameBlocks = 0;
    u32 mNewLogoBlocks = 0;

private:
    void addCompany(const Source& source, s32 line, u32 block, const char* text, const cPortCreditJob* job);
    void addLine(s32 line, const char* text, const char* title, bool hasJob);
    void breakBoth(const char* breaks);
};
