// The layout half of cGUIMessageAnalyzer: measuring tags into lines, wrapping,
// shortening and scaling lines that do not fit the box, measuring pages,
// placing lines and characters, and the ruby texts over their bases.
#include <algorithm>
#include <cstring>
#include <limits>

#include "gui/font/rGUIFont.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/system/sGUI.h"

using nGUI::MTag;

namespace {

// Slots of a line tag.
enum LineSlot : u32 {
    LINE_WIDTH = 0,
    LINE_HEIGHT = 1,
    LINE_X = 2,
    LINE_Y = 3,
    LINE_RUBY = 4,
    LINE_ASCENT = 5,
    LINE_DESCENT = 6,
    LINE_V_ASCENT = 7,
    LINE_V_DESCENT = 8,
};
// Slots of a character, icon or tab.
enum CharSlot : u32 {
    CHAR_ADVANCE_W = 0,
    CHAR_ADVANCE_H = 1,
    CHAR_GLYPH = 2,
    CHAR_X = 4,
    CHAR_Y = 5,
    CHAR_QUAD_W = 6,
    CHAR_QUAD_H = 7,
    CHAR_BEARING_X = 8,
    CHAR_BEARING_Y = 9,
};
// Slots of a command tag and a page tag.
constexpr u32 COMMAND_X = 2;
constexpr u32 COMMAND_Y = 3;
constexpr u32 PAGE_WIDTH = 2;
constexpr u32 PAGE_HEIGHT = 3;
constexpr u32 PAGE_ALIGN = 4;

// A box edge counts as overflowed only beyond half a unit.
constexpr f32 kSlack = 0.5f;

using Analyzer = cGUIMessageAnalyzer;

bool isKind(const MTag* tag, u32 kind) { return tag != nullptr && tag->getKind() == kind; }
bool isClosing(const MTag* tag) { return (tag->mKind & Analyzer::TAG_CLOSE) != 0; }
const rGUIFont::Glyph* glyphOf(const MTag* tag) { return tag->getPointer<const rGUIFont::Glyph>(CHAR_GLYPH); }
bool isCharacter(const MTag* tag) { return isKind(tag, Analyzer::KIND_CHAR) || isKind(tag, Analyzer::KIND_ICON); }
bool takesRoom(const MTag* tag) { return isCharacter(tag) || isKind(tag, Analyzer::KIND_TAB); }

// Two character tags that show the same character.
bool sameCharacter(const MTag* a, const MTag* b) {
    if (!isKind(a, Analyzer::KIND_CHAR) || !isKind(b, Analyzer::KIND_CHAR)) return false;
    const rGUIFont::Glyph* ga = glyphOf(a);
    const rGUIFont::Glyph* gb = glyphOf(b);
    return ga != nullptr && gb != nullptr && ga->Code == gb->Code;
}

// The ruby state after a ruby tag (others leave it).
u32 nextRubyState(const MTag* tag, u32 state) {
    switch (tag->getKind()) {
        case Analyzer::KIND_RUBY:
            return isClosing(tag) ? Analyzer::RUBY_NONE : Analyzer::RUBY_GROUP;
        case Analyzer::KIND_RUBY_BASE:
            return isClosing(tag) ? Analyzer::RUBY_GROUP : Analyzer::RUBY_BASE;
        case Analyzer::KIND_RUBY_TEXT:
            return isClosing(tag) ? Analyzer::RUBY_GROUP : Analyzer::RUBY_TEXT;
        default:
            return state;
    }
}

MTag* nextLine(MTag* from) {
    MTag* tag = from != nullptr ? from->mpNext : nullptr;
    while (tag != nullptr && tag->getKind() != Analyzer::KIND_LINE) tag = tag->mpNext;
    return tag;
}

// Horizontal or vertical placement in a box: 0 start, 1 centre, 2 end.
f32 alignIn(f32 origin, f32 box, f32 size, u32 where) {
    return where == 1 ? origin + (box - size) / 2 : where == 2 ? origin + box - size : origin;
}

// The placement a CENTER, LEFT or RIGHT tag asks for, as alignIn's `where`.
u32 alignOf(u32 kind) {
    return kind == Analyzer::KIND_CENTER ? 1 : kind == Analyzer::KIND_RIGHT ? 2 : 0;
}

// The start of a line (or column) by the page alignment's nibble and the
// letter alignment: `box` the box extent, `page` the page's, `line` the line's.
f32 lineStart(f32 origin, f32 box, f32 page, f32 line, u32 nibble, u32 letterAlign) {
    if (nibble == 1) {
        if (letterAlign == 1) return origin + (box - line) / 2;
        if (letterAlign == 2) return origin + (page + box) / 2 - line;
        return origin + (box - page) / 2;
    }
    if (nibble == 2) {
        if (letterAlign == 1) return origin + box - (page + line) / 2;
        if (letterAlign == 2) return origin + box - line;
        return origin + box - page;
    }
    if (letterAlign == 1) return origin + (page - line) / 2;
    if (letterAlign == 2) return origin + page - line;
    return origin;
}

}  // namespace

struct cGUIMessageAnalyzer::MeasureState {
    MTag* mpLine = nullptr;
    rGUIFont* mpFont = nullptr;
    bool mHasSize = false;
    f32 mSizeX = 0.0f;
    f32 mSizeY = 0.0f;
    f32 mScaleX = 1.0f;
    f32 mScaleY = 1.0f;
    u32 mRuby = RUBY_NONE;
    f32 mRubySizeX = 0.0f;
    f32 mRubySizeY = 0.0f;

    void updateScale() {
        const f32 nominal = mpFont != nullptr ? f32(mpFont->getFontSize()) : 0.0f;
        if (mHasSize && !(mSizeX == 0.0f && mSizeY == 0.0f) && nominal != 0.0f) {
            mScaleX = mSizeX / nominal;
            mScaleY = mSizeY / nominal;
        } else {
            mScaleX = mScaleY = 1.0f;
        }
    }
    // The size of a character cell: S.x, or the font's size when S is (0, 0).
    f32 cellX() const { return mSizeX == 0.0f && mSizeY == 0.0f && mpFont ? f32(mpFont->getFontSize()) : mSizeX; }
    f32 cellY() const { return mSizeX == 0.0f && mSizeY == 0.0f && mpFont ? f32(mpFont->getFontSize()) : mSizeY; }
};

f32 cGUIMessageAnalyzer::lineExtent(const MTag* line) const {
    return line->getFloat(mDirection == 0 ? LINE_WIDTH : LINE_HEIGHT);
}

bool cGUIMessageAnalyzer::rubyBandOn() const {
    const sGUI* system = sGUI::getInstance();
    return mSettings.mUseRuby && system != nullptr &&
           ((system->getEnableRubySpace() >> (system->getLanguage(0) & 31)) & 1) != 0;
}

// ---- The whole pass ----

void cGUIMessageAnalyzer::layout() {
    bool overflowed = false;
    if (!mMeasureOnly && !mSettings.mAutoShortening && mSettings.mAutoWrap != 0 && boxExtent() > 0.0f) {
        // Wrapping measures as it goes: no line overflowing leaves what
        // measure() would.
        if (!wrapLines(overflowed)) return;
    } else {
        measure();
        if (mMeasureOnly) return;
        overflowed = (mStatus & overflowBit()) != 0;
    }
    if (mSettings.mAutoShortening) {
        shorten();
    } else if (overflowed && mSettings.mAutoScale) {
        scaleToFit();
    }
    place();
}

// Wraps every line wider than the box once, in one pass over the list that
// measures each line again: a wrapped line is measured anew from the state
// at its start (the tags before it are unchanged), and the line the break
// made is the next one the pass comes to, so it may be wrapped in turn.
// `overflowed` tells whether any line was wider than the box before its
// wrap. False when the pool ran out and the list was released.
bool cGUIMessageAnalyzer::wrapLines(bool& overflowed) {
    // Every break moves at least one character to a new line, so the text
    // never needs more lines than it has characters.
    const u32 budget = countChars(mpHead, nullptr, true) + 1;
    u32 inserted = 0;
    beginMeasure();
    MeasureState state;
    for (MTag* tag = mpHead; tag != nullptr;) {
        if (!isKind(tag, KIND_LINE)) {
            measureTag(state, tag);
            tag = tag->mpNext;
            continue;
        }
        const MeasureState start = state;
        const u32 status = mStatus;
        MTag* next = measureLine(state, tag);
        const bool over = lineExtent(tag) > boxExtent() + kSlack;
        overflowed = overflowed || over;
        if (inserted < budget && over) {
            const bool wrapped = wrapLine(tag);
            if ((mStatus & STATUS_POOL_EMPTY) != 0) {
                releaseAll();
                return false;
            }
            if (wrapped) {
                ++inserted;
                state = start;
                mStatus = status;
                next = measureLine(state, tag);
            }
        }
        tag = next;
    }
    closeLine(state);
    return true;
}

// Measures one line from its LINE tag to the next and closes it; returns
// the next LINE tag (or null at the end).
MTag* cGUIMessageAnalyzer::measureLine(MeasureState& state, MTag* line) {
    closeLine(state);
    measureTag(state, line);
    MTag* tag = line->mpNext;
    for (; tag != nullptr && !isKind(tag, KIND_LINE); tag = tag->mpNext) measureTag(state, tag);
    closeLine(state);
    return tag;
}

// ---- Measuring ----

void cGUIMessageAnalyzer::beginMeasure() {
    mStatus &= ~(STATUS_TOO_WIDE | STATUS_TOO_TALL);
    const sGUI* system = sGUI::getInstance();
    mRubyBand = 0.0f;
    if (rubyBandOn()) {
        const f32 size = mDirection == 0 ? mSettings.mFontSizeX : mSettings.mFontSizeY;
        mRubyBand = size * system->getRubyRatio() + f32(system->getRubyLineSpace());
    }
    mLineChars = 0;
}

void cGUIMessageAnalyzer::measure() {
    beginMeasure();
    MeasureState state;
    for (MTag* tag = mpHead; tag != nullptr; tag = tag->mpNext) measureTag(state, tag);
    closeLine(state);
}

void cGUIMessageAnalyzer::measureTag(MeasureState& state, MTag* tag) {
    const bool horizontal = mDirection == 0;
    switch (tag->getKind()) {
        case KIND_FONT:
            state.mpFont = tag->getPointer<rGUIFont>(2);
            state.updateScale();
            if (state.mpLine != nullptr && state.mRuby != RUBY_TEXT) setLineMetrics(state);
            break;
        case KIND_SIZE:
            if (!isClosing(tag) && state.mRuby == RUBY_TEXT) {
                state.mSizeX = state.mRubySizeX;
                state.mSizeY = state.mRubySizeY;
                state.mHasSize = true;
                state.updateScale();
                break;
            }
            state.mHasSize = true;
            state.mSizeX = (tag->mSlot[2] & 0xFF) == 1 ? mSettings.mFontSizeX : tag->getFloat(3);
            state.mSizeY = (tag->mSlot[2] & 0xFF) == 1 ? mSettings.mFontSizeY : tag->getFloat(4);
            state.updateScale();
            setLineMetrics(state);
            break;
        case KIND_CHAR:
        case KIND_ICON:
            if (state.mpLine != nullptr && state.mpFont != nullptr && state.mHasSize) measureGlyph(state, tag);
            break;
        case KIND_TAB: {
            if (state.mpLine == nullptr) break;
            const f32 width = 2.0f * (horizontal ? state.cellX() : state.cellY());
            tag->setFloat(horizontal ? CHAR_ADVANCE_W : CHAR_ADVANCE_H, width);
            tag->setFloat(horizontal ? CHAR_X : CHAR_Y,
                          state.mpLine->getFloat(horizontal ? LINE_WIDTH : LINE_HEIGHT));
            addToLine(state, tag, tag->getFloat(CHAR_ADVANCE_W), tag->getFloat(CHAR_ADVANCE_H), true);
            break;
        }
        case KIND_WRAP:
            // The font and size a hyphen would take here.
            tag->setFloat(3, state.mSizeX);
            tag->setFloat(4, state.mSizeY);
            tag->setPointer(6, state.mpFont);
            break;
        case KIND_RUBY:
            state.mRuby = nextRubyState(tag, state.mRuby);
            if (!isClosing(tag)) {
                const f32 requested = tag->getFloat(2);
                const f32 ratio = sGUI::getInstance() != nullptr ? sGUI::getInstance()->getRubyRatio() : 0.5f;
                state.mRubySizeX = requested > 0.0f ? requested : ratio * state.mSizeX;
                state.mRubySizeY = requested > 0.0f ? requested : ratio * state.mSizeY;
                tag->setFloat(3, state.mRubySizeX);
                tag->setFloat(4, state.mRubySizeY);
            }
            break;
        case KIND_RUBY_BASE:
        case KIND_RUBY_TEXT:
            state.mRuby = nextRubyState(tag, state.mRuby);
            break;
        case KIND_LINE:
            closeLine(state);
            std::memset(tag->mSlot, 0, sizeof(tag->mSlot));
            state.mpLine = tag;
            mLineChars = 0;
            setLineMetrics(state);
            break;
        case KIND_COMMAND:
            if (state.mpLine == nullptr) break;
            tag->setFloat(horizontal ? COMMAND_X : COMMAND_Y,
                          state.mpLine->getFloat(horizontal ? LINE_WIDTH : LINE_HEIGHT));
            if ((tag->mKind & TAG_ADVANCE) != 0) addToLine(state, tag, tag->getFloat(0), tag->getFloat(1), false);
            break;
        default:
            break;
    }
}

void cGUIMessageAnalyzer::setLineMetrics(MeasureState& state) {
    MTag* line = state.mpLine;
    const rGUIFont* font = state.mpFont;
    if (line == nullptr || font == nullptr) return;
    const f32 ascent = font->getMaxAscent();
    const f32 descent = font->getMaxDescent();
    if (mDirection == 0) {
        if (mSettings.mLetterVAlign == 3) {
            line->setFloat(LINE_ASCENT, state.mScaleY * ascent);
            line->setFloat(LINE_DESCENT, state.mScaleY * descent);
        }
        // Set, not raised: the line's last font or size gives its height.
        line->setFloat(LINE_HEIGHT, (ascent + descent) * state.mScaleY);
        return;
    }
    line->setFloat(LINE_V_ASCENT, state.mScaleX * ascent);
    line->setFloat(LINE_V_DESCENT, state.mScaleX * descent);
    const f32 width = std::max({line->getFloat(LINE_WIDTH), state.mScaleX * font->getVerticalLineWidth(),
                                state.mScaleX * (ascent + descent)});
    line->setFloat(LINE_WIDTH, width);
}

void cGUIMessageAnalyzer::measureGlyph(MeasureState& state, MTag* tag) {
    MTag* line = state.mpLine;
    const rGUIFont* font = state.mpFont;
    const rGUIFont::Glyph* glyph = glyphOf(tag);
    const f32 sx = state.mScaleX;
    const f32 sy = state.mScaleY;
    tag->mKind &= ~(TAG_TURNED | TAG_SHIFTED);
    if (glyph == nullptr) {
        const f32 extent = line->getFloat(mDirection == 0 ? LINE_WIDTH : LINE_HEIGHT);
        const f32 descent = line->getFloat(mDirection == 0 ? LINE_DESCENT : LINE_V_DESCENT);
        tag->setFloat(CHAR_ADVANCE_W, state.mSizeX);
        tag->setFloat(CHAR_ADVANCE_H, state.mSizeY);
        tag->setFloat(CHAR_QUAD_W, state.mSizeX);
        tag->setFloat(CHAR_QUAD_H, state.mSizeY);
        tag->setFloat(CHAR_BEARING_X, 0.0f);
        tag->setFloat(CHAR_BEARING_Y, 0.0f);
        tag->setFloat(mDirection == 0 ? CHAR_X : CHAR_Y, extent);
        tag->setFloat(mDirection == 0 ? CHAR_Y : CHAR_X, descent);
        addToLine(state, tag, state.mSizeX, state.mSizeY, true);
        return;
    }
    const f32 offset = font->getOffset(glyph->getOffsetIndex());
    const bool monospace = mMonospace != 0 && mDirection == 0;
    f32 advanceW = monospace ? state.cellX() : sx * glyph->AdvanceX;
    f32 advanceH = sy * glyph->AdvanceY;
    f32 quadW = sx * glyph->Width;
    f32 quadH = sy * glyph->Height;
    f32 bearingX = monospace ? (state.cellX() - sx * glyph->Width) / 2 : sx * glyph->OffsetX;
    f32 bearingY = sy * glyph->OffsetY;
    f32 x = 0.0f;
    f32 y = 0.0f;
    if (mDirection == 0) {
        x = bearingX + line->getFloat(LINE_WIDTH);
        y = (offset + glyph->OffsetY + glyph->Height - glyph->AdvanceY) * sy;
    } else {
        const u32 form = glyph->getVerticalForm();
        if (form == rGUIFont::GLYPH_VERTICAL_TURNED) {
            tag->mKind |= TAG_TURNED;
            advanceW = sx * glyph->AdvanceY;
            advanceH = sy * glyph->AdvanceX;
            quadW = sx * glyph->Height;
            quadH = sy * glyph->Width;
            bearingY = sx * glyph->OffsetX;
            x = (offset + glyph->OffsetY + glyph->Height - glyph->AdvanceY) * sx;
            bearingX = offset * sx - x;
        } else if (form == rGUIFont::GLYPH_VERTICAL_VARIANT) {
            tag->mKind |= TAG_SHIFTED;
            x = offset * sx;
        }
        const f32 column = line->getFloat(LINE_HEIGHT);
        y = bearingY + column;
        // The first character of a column is centred in its cell.
        if (mLineChars == 0) y = (sy * font->getVerticalCellHeight() - advanceH) / 2 + bearingY + column;
    }
    tag->setFloat(CHAR_ADVANCE_W, advanceW);
    tag->setFloat(CHAR_ADVANCE_H, advanceH);
    tag->setFloat(CHAR_X, x);
    tag->setFloat(CHAR_Y, y);
    tag->setFloat(CHAR_QUAD_W, quadW);
    tag->setFloat(CHAR_QUAD_H, quadH);
    tag->setFloat(CHAR_BEARING_X, bearingX);
    tag->setFloat(CHAR_BEARING_Y, bearingY);
    addToLine(state, tag, advanceW, advanceH, true);
}

void cGUIMessageAnalyzer::addToLine(MeasureState& state, MTag* tag, f32 advanceW, f32 advanceH, bool character) {
    MTag* line = state.mpLine;
    const sGUI* system = sGUI::getInstance();
    if (state.mRuby == RUBY_TEXT) {
        // Ruby text takes no room on its line, only in the band above it.
        const f32 band = f32(system != nullptr ? system->getRubyLineSpace() : 0) + (mDirection == 0 ? advanceH : advanceW);
        line->setFloat(LINE_RUBY, std::max(line->getFloat(LINE_RUBY), band));
        mRubyBand = std::max(mRubyBand, band);
        return;
    }
    if (mDirection == 0) {
        line->setFloat(LINE_WIDTH, line->getFloat(LINE_WIDTH) + mLetterSpace + advanceW);
        line->setFloat(LINE_HEIGHT, std::max(line->getFloat(LINE_HEIGHT), advanceH));
    } else {
        line->setFloat(LINE_WIDTH, std::max(line->getFloat(LINE_WIDTH), advanceW));
        const f32 height = character ? tag->getFloat(CHAR_Y) - tag->getFloat(CHAR_BEARING_Y) + advanceH + mLetterSpace
                                     : line->getFloat(LINE_HEIGHT) + mLetterSpace + advanceH;
        line->setFloat(LINE_HEIGHT, height);
    }
    ++mLineChars;
}

void cGUIMessageAnalyzer::closeLine(MeasureState& state) {
    MTag* line = state.mpLine;
    if (line == nullptr) return;
    if (mLineChars != 0) {
        const u32 slot = mDirection == 0 ? LINE_WIDTH : LINE_HEIGHT;
        line->setFloat(slot, line->getFloat(slot) - mLetterSpace);
    }
    if (mBoxWidth > 0.0f && line->getFloat(LINE_WIDTH) > mBoxWidth + kSlack) mStatus |= STATUS_TOO_WIDE;
    if (mBoxHeight > 0.0f && line->getFloat(LINE_HEIGHT) > mBoxHeight + kSlack) mStatus |= STATUS_TOO_TALL;
    state.mpLine = nullptr;
}

// ---- Wrapping ----

// A character of the wrap-point list after which a line may break: with
// the run flag set after the last of a run of equal characters; with it
// clear only after a lone one (and never for shortening, which needs the
// flag).
bool cGUIMessageAnalyzer::isWrapCharacter(const MTag* tag, const MTag* previous, bool needStartNewLine) const {
    if (!isKind(tag, KIND_CHAR) || glyphOf(tag) == nullptr) return false;
    const sGUI* system = sGUI::getInstance();
    const nGUI::WrapPoint* point = system != nullptr ? system->findWrapPoint(glyphOf(tag)->Code) : nullptr;
    if (point == nullptr || !point->mValid) return false;
    if (point->mStartNewLine) return !sameCharacter(tag, tag->mpNext);
    return !needStartNewLine && !sameCharacter(previous, tag) && !sameCharacter(tag, tag->mpNext);
}

bool cGUIMessageAnalyzer::wrapLine(MTag* line) {
    const f32 box = boxExtent();
    const bool horizontal = mDirection == 0;
    MTag* lastChar = nullptr;
    MTag* preferred = nullptr;
    const MTag* previous = nullptr;
    u32 ruby = RUBY_NONE;
    for (MTag* tag = line->mpNext; tag != nullptr && !isKind(tag, KIND_LINE); previous = tag, tag = tag->mpNext) {
        ruby = nextRubyState(tag, ruby);
        if (takesRoom(tag) && ruby != RUBY_TEXT) {
            const f32 end = horizontal ? tag->getFloat(CHAR_X) + tag->getFloat(CHAR_ADVANCE_W)
                                       : tag->getFloat(CHAR_Y) + tag->getFloat(CHAR_ADVANCE_H);
            if (box < end) break;
        }
        if (isKind(tag, KIND_WRAP)) preferred = tag;
        if (!isKind(tag, KIND_CHAR) || glyphOf(tag) == nullptr || ruby != RUBY_NONE) continue;
        lastChar = tag;
        if (mSettings.mAutoWrap == 2 && isWrapCharacter(tag, previous, false)) preferred = tag;
    }
    MTag* at = preferred != nullptr ? preferred : lastChar;
    if (at == nullptr) return false;
    if (isKind(at, KIND_WRAP) && (at->mSlot[2] & 1) != 0) {
        // The break shows a hyphen in the font the wrap point remembered.
        const rGUIFont* font = at->getPointer<rGUIFont>(6);
        const rGUIFont::Glyph* hyphen = font != nullptr ? font->findGlyph('-') : nullptr;
        if (hyphen != nullptr && font->getIsDynamic() && (hyphen->Flags & rGUIFont::GLYPH_RESIDENT) == 0) hyphen = nullptr;
        if (hyphen == nullptr) mStatus |= STATUS_MISSING_GLYPH;
        const bool drawn = hyphen != nullptr && (hyphen->Flags & rGUIFont::GLYPH_NO_IMAGE) == 0;
        at->mKind = KIND_CHAR | (drawn ? TAG_ADVANCE : 0);
        std::memset(at->mSlot, 0, sizeof(at->mSlot));
        at->setPointer(CHAR_GLYPH, hyphen);
    }
    MTag* newLine = takeTag(KIND_LINE);
    if (newLine == nullptr) {
        // No tag left: the text ends at the break.
        if (sGUI* system = sGUI::getInstance()) system->releaseMessageTags(&at->mpNext);
        mpCursor = at;
        return false;
    }
    newLine->mpNext = at->mpNext;
    at->mpNext = newLine;
    if (mpCursor == at) mpCursor = newLine;
    return true;
}

// ---- Shortening ----

void cGUIMessageAnalyzer::shorten() {
    const f32 box = boxExtent();
    if (box <= 0.0f) return;
    MTag* line = isKind(mpHead, KIND_LINE) ? mpHead : nextLine(mpHead);
    while (line != nullptr && lineExtent(line) <= box + kSlack) line = nextLine(line);
    if (line == nullptr) return;
    sGUI* system = sGUI::getInstance();
    MTag* cut = findShortenPoint(line);
    MTag* text = mpShortenText;
    mpShortenText = nullptr;
    if (cut != nullptr && system != nullptr) {
        // Everything after the cut goes, later lines and pages too.
        system->releaseMessageTags(&cut->mpNext);
        cut->mpNext = text;
        mpCursor = cut;
        while (mpCursor->mpNext != nullptr) mpCursor = mpCursor->mpNext;
        mpPage = mpLine = nullptr;
    } else if (system != nullptr) {
        system->releaseMessageTags(&text);
    }
    mStatus &= ~overflowBit();
    measure();
}

// Lays the shortening text out with a font and size: the tags from its
// first character on, and its first line's width.
MTag* cGUIMessageAnalyzer::buildSubText(rGUIFont* font, const MTag* size, f32& width) {
    width = 0.0f;
    const sGUI* system = sGUI::getInstance();
    const char* text = system != nullptr ? system->getEllipsis() : "";
    if (text == nullptr || *text == '\0' || mpTarget == nullptr) return nullptr;
    cGUIMessageAnalyzer sub(mpTarget, -1);
    sub.mMeasureOnly = true;
    sub.pushFont(font);
    sub.pushAppend(STACK_SIZE, *size);
    sub.parse(text, static_cast<u32>(std::strlen(text)));
    if ((sub.mStatus & STATUS_POOL_EMPTY) != 0) {
        mStatus |= STATUS_POOL_EMPTY;
        sub.releaseAll();
        return nullptr;
    }
    sub.measure();
    MTag* firstLine = isKind(sub.mpHead, KIND_LINE) ? sub.mpHead : nextLine(sub.mpHead);
    if (firstLine != nullptr) width = lineExtent(firstLine);
    MTag** link = &sub.mpHead;
    while (*link != nullptr && !isKind(*link, KIND_CHAR)) link = &(*link)->mpNext;
    MTag* characters = *link;
    *link = nullptr;
    sub.releaseAll();
    return characters;
}

MTag* cGUIMessageAnalyzer::findShortenPoint(MTag* line) {
    const f32 box = boxExtent();
    const bool horizontal = mDirection == 0;
    sGUI* system = sGUI::getInstance();
    // The font and size in effect where the line starts.
    rGUIFont* font = nullptr;
    const MTag* size = nullptr;
    for (const MTag* tag = mpHead; tag != nullptr && tag != line; tag = tag->mpNext) {
        if (isKind(tag, KIND_FONT)) font = tag->getPointer<rGUIFont>(2);
        if (isKind(tag, KIND_SIZE)) size = tag;
    }
    f32 reserved = 0.0f;
    auto layOutText = [&]() {
        if (font == nullptr || size == nullptr) return;
        if (system != nullptr) system->releaseMessageTags(&mpShortenText);
        f32 width = 0.0f;
        mpShortenText = buildSubText(font, size, width);
        reserved = mpShortenText != nullptr ? width + mLetterSpace : 0.0f;
    };
    layOutText();
    f32 end = 0.0f;
    MTag* lastChar = nullptr;
    MTag* preferred = nullptr;
    u32 ruby = RUBY_NONE;
    for (MTag* tag = line->mpNext; tag != nullptr && !isKind(tag, KIND_LINE); tag = tag->mpNext) {
        ruby = nextRubyState(tag, ruby);
        if (ruby != RUBY_TEXT && (isKind(tag, KIND_FONT) || isKind(tag, KIND_SIZE))) {
            if (isKind(tag, KIND_FONT)) font = tag->getPointer<rGUIFont>(2);
            if (isKind(tag, KIND_SIZE)) size = tag;
            layOutText();
        }
        if (takesRoom(tag) && ruby != RUBY_TEXT) {
            end = horizontal ? tag->getFloat(CHAR_X) + tag->getFloat(CHAR_ADVANCE_W)
                             : tag->getFloat(CHAR_Y) + tag->getFloat(CHAR_ADVANCE_H);
            if (box < end + reserved) break;
        }
        if (isKind(tag, KIND_WRAP)) preferred = tag;
        if (!isKind(tag, KIND_CHAR) || glyphOf(tag) == nullptr || ruby != RUBY_NONE) continue;
        lastChar = tag;
        if (mSettings.mAutoWrap == 2 && isWrapCharacter(tag, nullptr, true)) preferred = tag;
    }
    return preferred != nullptr ? preferred : lastChar;
}

// ---- Scaling ----

void cGUIMessageAnalyzer::scaleToFit() {
    const f32 box = boxExtent();
    if (box <= 0.0f) return;
    const u32 advanceSlot = mDirection == 0 ? CHAR_ADVANCE_W : CHAR_ADVANCE_H;
    MTag* page = mpHead;
    while (page != nullptr) {
        MTag* nextPage = page->mpNext;
        while (nextPage != nullptr && !isKind(nextPage, KIND_PAGE)) nextPage = nextPage->mpNext;
        f32 factor = 1.0f;
        f32 fixed = 0.0f;
        MTag* line = nullptr;
        auto lineFactor = [&]() {
            if (line == nullptr) return;
            const f32 extent = lineExtent(line);
            if (extent > 0.0f && extent != fixed) factor = std::min(factor, (box - fixed) / (extent - fixed));
        };
        for (MTag* tag = page; tag != nextPage; tag = tag->mpNext) {
            if (isKind(tag, KIND_LINE)) {
                lineFactor();
                line = tag;
                fixed = 0.0f;
            } else if (isKind(tag, KIND_ICON) ||
                       (isKind(tag, KIND_COMMAND) && (tag->mKind & TAG_ADVANCE) != 0)) {
                fixed += tag->getFloat(isKind(tag, KIND_ICON) ? advanceSlot : (mDirection == 0 ? 0 : 1));
            }
        }
        lineFactor();
        if (factor < 1.0f) {
            factor = std::max(factor, 0.0f);
            scalePage(page, factor);
            if (nextPage == nullptr) mLetterSpace *= factor;
        }
        page = nextPage;
    }
    // Only lines that still do not fit count as overflowing now.
    mStatus &= ~overflowBit();
    for (MTag* line = nextLine(mpHead); line != nullptr; line = nextLine(line)) {
        if (lineExtent(line) > box + kSlack) mStatus |= overflowBit();
    }
    if (isKind(mpHead, KIND_LINE) && lineExtent(mpHead) > box + kSlack) mStatus |= overflowBit();
}

// Shrinks the characters and tabs of one page in the text direction and
// lines them up again; icons and command tags keep their size. The letter
// space shrinks with them, so a line of extent E becomes exactly the box.
void cGUIMessageAnalyzer::scalePage(MTag* page, f32 factor) {
    const bool horizontal = mDirection == 0;
    const u32 advanceSlot = horizontal ? CHAR_ADVANCE_W : CHAR_ADVANCE_H;
    const u32 quadSlot = horizontal ? CHAR_QUAD_W : CHAR_QUAD_H;
    const u32 bearingSlot = horizontal ? CHAR_BEARING_X : CHAR_BEARING_Y;
    const u32 positionSlot = horizontal ? CHAR_X : CHAR_Y;
    const u32 extentSlot = horizontal ? LINE_WIDTH : LINE_HEIGHT;
    const f32 letterSpace = mLetterSpace * factor;
    MTag* line = nullptr;
    f32 extent = 0.0f;
    u32 count = 0;
    u32 ruby = RUBY_NONE;
    auto closeScaledLine = [&]() {
        if (line != nullptr) line->setFloat(extentSlot, extent - (count != 0 ? letterSpace : 0.0f));
    };
    for (MTag* tag = page->mpNext; tag != nullptr && !isKind(tag, KIND_PAGE); tag = tag->mpNext) {
        ruby = nextRubyState(tag, ruby);
        if (isKind(tag, KIND_LINE)) {
            closeScaledLine();
            line = tag;
            extent = 0.0f;
            count = 0;
            continue;
        }
        if (line == nullptr || ruby == RUBY_TEXT) continue;
        if (isKind(tag, KIND_CHAR) || isKind(tag, KIND_TAB)) {
            tag->setFloat(advanceSlot, tag->getFloat(advanceSlot) * factor);
            tag->setFloat(quadSlot, tag->getFloat(quadSlot) * factor);
            tag->setFloat(bearingSlot, tag->getFloat(bearingSlot) * factor);
            tag->setFloat(positionSlot, tag->getFloat(bearingSlot) + extent);
        } else if (isKind(tag, KIND_ICON)) {
            tag->setFloat(positionSlot, tag->getFloat(bearingSlot) + extent);
        } else if (isKind(tag, KIND_COMMAND) && (tag->mKind & TAG_ADVANCE) != 0) {
            tag->setFloat(horizontal ? COMMAND_X : COMMAND_Y, extent);
            extent += letterSpace + tag->getFloat(horizontal ? 0 : 1);
            ++count;
            continue;
        } else {
            continue;
        }
        extent += letterSpace + tag->getFloat(advanceSlot);
        ++count;
    }
    closeScaledLine();
}

// ---- Pages ----

void cGUIMessageAnalyzer::measurePages() {
    const bool band = rubyBandOn();
    const bool horizontal = mDirection == 0;
    const f32 lineSpace = mSettings.mLineSpace;
    mPageWidth = mPageHeight = 0.0f;
    MTag* page = nullptr;
    f32 width = 0.0f;
    f32 height = 0.0f;
    u32 lines = 0;
    auto closePage = [&]() {
        if (page != nullptr) {
            page->setFloat(PAGE_WIDTH, width);
            page->setFloat(PAGE_HEIGHT, height);
        }
        mPageWidth = std::max(mPageWidth, width);
        mPageHeight = std::max(mPageHeight, height);
    };
    for (MTag* tag = mpHead; tag != nullptr; tag = tag->mpNext) {
        if (isKind(tag, KIND_PAGE)) {
            closePage();
            page = tag;
            width = height = 0.0f;
            lines = 0;
        } else if (isKind(tag, KIND_LINE)) {
            // The band above the line: the text's when it is reserved, else the line's own.
            const u32 across = horizontal ? LINE_HEIGHT : LINE_WIDTH;
            const f32 ruby = band ? mRubyBand : tag->getFloat(LINE_RUBY);
            if (band) tag->setFloat(LINE_RUBY, mRubyBand);
            tag->setFloat(across, tag->getFloat(across) + ruby);
            const f32 space = lines != 0 ? lineSpace : 0.0f;
            if (horizontal) {
                width = std::max(width, tag->getFloat(LINE_WIDTH));
                height += space + tag->getFloat(LINE_HEIGHT);
            } else {
                width += space + tag->getFloat(LINE_WIDTH);
                height = std::max(height, tag->getFloat(LINE_HEIGHT));
            }
            ++lines;
        }
    }
    closePage();
    if (mBoxWidth > 0.0f && mPageWidth > mBoxWidth + kSlack) mStatus |= STATUS_TOO_WIDE;
    if (mBoxHeight > 0.0f && mPageHeight > mBoxHeight + kSlack) mStatus |= STATUS_TOO_TALL;
}

// ---- Placing ----

struct cGUIMessageAnalyzer::PlaceState {
    u8 mAlign = 0;
    f32 mPageW = 0.0f;
    f32 mPageH = 0.0f;
    MTag* mpLine = nullptr;
    MTag* mpPreviousLine = nullptr;
    f32 mX = 0.0f;  // the line's start (horizontal) or the column cursor (vertical)
    f32 mY = 0.0f;
    u32 mRuby = RUBY_NONE;
    MTag* mpRubyGroup = nullptr;
    f32 mRubyTop = 0.0f;    // horizontal: the highest top of the ruby base
    f32 mRubyWidth = 0.0f;  // vertical: the widest column part of the base
    f32 mRubyLineSpace = 0.0f;  // the GUI system's, read once per placing
};

void cGUIMessageAnalyzer::place() {
    measurePages();
    PlaceState state;
    const sGUI* system = sGUI::getInstance();
    state.mRubyLineSpace = f32(system != nullptr ? system->getRubyLineSpace() : 0);
    for (MTag* tag = mpHead; tag != nullptr; tag = tag->mpNext) {
        if (mDirection == 0) {
            placeHorizontal(state, tag);
        } else {
            placeVertical(state, tag);
        }
    }
}

// Page, line and ruby tags, shared by both directions; true when handled.
bool cGUIMessageAnalyzer::placeStructure(PlaceState& state, MTag* tag) {
    switch (tag->getKind()) {
        case KIND_PAGE: {
            const u8 align = static_cast<u8>(tag->mSlot[PAGE_ALIGN] & 0xFF);
            state.mAlign = align == PAGE_ALIGN_TARGET ? mSettings.mLayout : align;
            state.mPageW = tag->getFloat(PAGE_WIDTH);
            state.mPageH = tag->getFloat(PAGE_HEIGHT);
            state.mpPreviousLine = state.mpLine = nullptr;
            if (mDirection == 0) {
                const u32 vertical = state.mAlign & 0xF0;
                state.mY = mSettings.mOriginY + (vertical == 0x10   ? (mBoxHeight - state.mPageH) / 2
                                                 : vertical == 0x20 ? mBoxHeight - state.mPageH
                                                                    : 0.0f);
            } else {
                const u32 horizontalAlign = state.mAlign & 0x0F;
                state.mX = mSettings.mRightEdge - (horizontalAlign == 1   ? (mBoxWidth - state.mPageW) / 2
                                                   : horizontalAlign == 2 ? mBoxWidth - state.mPageW
                                                                          : 0.0f);
            }
            return true;
        }
        case KIND_RUBY:
            state.mRuby = nextRubyState(tag, state.mRuby);
            if (!isClosing(tag)) state.mpRubyGroup = tag;
            return true;
        case KIND_RUBY_BASE:
            state.mRuby = nextRubyState(tag, state.mRuby);
            if (!isClosing(tag)) {
                state.mRubyTop = std::numeric_limits<f32>::max();
                state.mRubyWidth = 0.0f;
            }
            return true;
        case KIND_RUBY_TEXT:
            state.mRuby = nextRubyState(tag, state.mRuby);
            if (isClosing(tag) && state.mpRubyGroup != nullptr) placeRuby(state.mpRubyGroup, tag);
            return true;
        default:
            return false;
    }
}

void cGUIMessageAnalyzer::placeHorizontal(PlaceState& state, MTag* tag) {
    if (placeStructure(state, tag)) return;
    const f32 x0 = mSettings.mOriginX;
    const f32 rubyLineSpace = state.mRubyLineSpace;
    MTag* line = state.mpLine;
    switch (tag->getKind()) {
        case KIND_LINE:
            if (state.mpPreviousLine != nullptr) {
                state.mY += f32(mSettings.mLineSpace) + state.mpPreviousLine->getFloat(LINE_HEIGHT);
            }
            state.mX = lineStart(x0, mBoxWidth, state.mPageW, tag->getFloat(LINE_WIDTH), state.mAlign & 0x0F,
                                 mSettings.mLetterHAlign);
            tag->setFloat(LINE_X, state.mX);
            tag->setFloat(LINE_Y, state.mY);
            state.mpLine = state.mpPreviousLine = tag;
            break;
        case KIND_CENTER:
        case KIND_LEFT:
        case KIND_RIGHT:
            if (line == nullptr) break;
            state.mX = alignIn(x0, mBoxWidth, line->getFloat(LINE_WIDTH), alignOf(tag->getKind()));
            line->setFloat(LINE_X, state.mX);
            break;
        case KIND_CHAR:
        case KIND_ICON: {
            if (line == nullptr) break;
            const f32 top = line->getFloat(LINE_Y);
            const f32 height = line->getFloat(LINE_HEIGHT);
            const f32 ruby = line->getFloat(LINE_RUBY);
            const f32 advanceH = tag->getFloat(CHAR_ADVANCE_H);
            const f32 bearingY = tag->getFloat(CHAR_BEARING_Y);
            if (state.mRuby == RUBY_TEXT) {
                tag->setFloat(CHAR_Y, state.mRubyTop - (rubyLineSpace + advanceH) + bearingY);
                break;
            }
            tag->setFloat(CHAR_X, tag->getFloat(CHAR_X) + state.mX);
            f32 y = top + ruby + bearingY;
            switch (mSettings.mLetterVAlign) {
                case 1:
                    y = top + ruby + (height - (ruby + advanceH)) / 2 + bearingY;
                    break;
                case 2:
                    y = top + height - advanceH + bearingY;
                    break;
                case 3:
                    y = top + height - tag->getFloat(CHAR_QUAD_H) - (line->getFloat(LINE_DESCENT) - tag->getFloat(CHAR_Y));
                    break;
                default:
                    break;
            }
            tag->setFloat(CHAR_Y, y);
            if (state.mRuby == RUBY_BASE) state.mRubyTop = std::min(state.mRubyTop, y - bearingY);
            break;
        }
        case KIND_TAB:
            if (line == nullptr) break;
            if (state.mRuby == RUBY_TEXT) {
                tag->setFloat(CHAR_Y, state.mRubyTop - (rubyLineSpace + tag->getFloat(CHAR_ADVANCE_H)));
                break;
            }
            tag->setFloat(CHAR_X, tag->getFloat(CHAR_X) + state.mX);
            tag->setFloat(CHAR_Y, line->getFloat(LINE_Y) + line->getFloat(LINE_RUBY));
            break;
        case KIND_COMMAND:
            if (line == nullptr) break;
            tag->setFloat(COMMAND_X, tag->getFloat(COMMAND_X) + state.mX);
            tag->setFloat(COMMAND_Y, line->getFloat(LINE_Y));
            break;
        default:
            break;
    }
}

// Vertical text: columns from the box's right edge leftwards, characters
// down each column.
void cGUIMessageAnalyzer::placeVertical(PlaceState& state, MTag* tag) {
    if (placeStructure(state, tag)) return;
    const f32 y0 = mSettings.mOriginY;
    const f32 rubyLineSpace = state.mRubyLineSpace;
    MTag* column = state.mpLine;
    switch (tag->getKind()) {
        case KIND_LINE:
            if (state.mpPreviousLine != nullptr) state.mX -= f32(mSettings.mLineSpace);
            state.mX -= tag->getFloat(LINE_WIDTH);
            state.mY = lineStart(y0, mBoxHeight, state.mPageH, tag->getFloat(LINE_HEIGHT), (state.mAlign >> 4) & 0x0F,
                                 mSettings.mLetterVAlign);
            tag->setFloat(LINE_X, state.mX);
            tag->setFloat(LINE_Y, state.mY);
            state.mpLine = state.mpPreviousLine = tag;
            break;
        case KIND_CENTER:
        case KIND_LEFT:
        case KIND_RIGHT:
            if (column == nullptr) break;
            state.mY = alignIn(y0, mBoxHeight, column->getFloat(LINE_HEIGHT), alignOf(tag->getKind()));
            column->setFloat(LINE_Y, state.mY);
            break;
        case KIND_CHAR:
        case KIND_ICON: {
            if (column == nullptr) break;
            const f32 width = column->getFloat(LINE_WIDTH);
            const f32 ruby = column->getFloat(LINE_RUBY);
            const f32 advanceW = tag->getFloat(CHAR_ADVANCE_W);
            const f32 bearingX = tag->getFloat(CHAR_BEARING_X);
            if (state.mRuby == RUBY_TEXT) {
                tag->setFloat(CHAR_X, rubyLineSpace + state.mRubyWidth + state.mX + bearingX);
                break;
            }
            const f32 c = state.mX + (width - ruby - advanceW) / 2;
            f32 x = c + bearingX;
            if ((tag->mKind & TAG_TURNED) != 0) {
                x = c + column->getFloat(LINE_V_DESCENT) - tag->getFloat(CHAR_X);
            } else if ((tag->mKind & TAG_SHIFTED) != 0) {
                x = c + advanceW - bearingX - tag->getFloat(CHAR_QUAD_W);
            }
            tag->setFloat(CHAR_X, x);
            tag->setFloat(CHAR_Y, tag->getFloat(CHAR_Y) + state.mY);
            if (state.mRuby == RUBY_BASE) state.mRubyWidth = std::max(state.mRubyWidth, width - ruby);
            break;
        }
        case KIND_TAB:
            if (column == nullptr) break;
            tag->setFloat(CHAR_X, state.mRuby == RUBY_TEXT ? rubyLineSpace + state.mRubyWidth : state.mX);
            tag->setFloat(CHAR_Y, tag->getFloat(CHAR_Y) + state.mY);
            break;
        case KIND_COMMAND:
            if (column == nullptr) break;
            tag->setFloat(COMMAND_X, state.mX);
            tag->setFloat(COMMAND_Y, tag->getFloat(COMMAND_Y) + state.mY);
            break;
        default:
            break;
    }
}

// Spreads the ruby text of a group over its base by the group's alignment:
// 1 centred, 2 at the end, 3 centred when longer than the base, else with
// equal gaps before, between and after; others at the start.
void cGUIMessageAnalyzer::placeRuby(MTag* group, MTag* rubyTextEnd) {
    const bool horizontal = mDirection == 0;
    const u32 positionSlot = horizontal ? CHAR_X : CHAR_Y;
    const u32 bearingSlot = horizontal ? CHAR_BEARING_X : CHAR_BEARING_Y;
    const u32 advanceSlot = horizontal ? CHAR_ADVANCE_W : CHAR_ADVANCE_H;
    MTag* firstBase = nullptr;
    MTag* lastBase = nullptr;
    f32 total = 0.0f;
    u32 count = 0;
    u32 ruby = RUBY_GROUP;
    for (MTag* tag = group->mpNext; tag != nullptr && tag != rubyTextEnd; tag = tag->mpNext) {
        ruby = nextRubyState(tag, ruby);
        if (!isCharacter(tag)) continue;
        if (ruby == RUBY_BASE) {
            if (firstBase == nullptr) firstBase = tag;
            lastBase = tag;
        } else if (ruby == RUBY_TEXT) {
            total += tag->getFloat(advanceSlot);
            ++count;
        }
    }
    if (firstBase == nullptr || count == 0) return;
    const f32 baseStart = firstBase->getFloat(positionSlot) - firstBase->getFloat(bearingSlot);
    const f32 baseEnd = lastBase->getFloat(positionSlot) - lastBase->getFloat(bearingSlot) + lastBase->getFloat(advanceSlot);
    const f32 base = baseEnd - baseStart;
    f32 start = baseStart;
    f32 gap = 0.0f;
    switch (group->mSlot[5]) {
        case 1:
            start = baseStart + (base - total) / 2;
            break;
        case 2:
            start = baseEnd - total;
            break;
        case 3:
            if (base < total) {
                start = baseStart - (total - base) / 2;
            } else {
                gap = (base - total) / f32(count + 1);
                start = baseStart + gap;
            }
            break;
        default:
            break;
    }
    ruby = RUBY_GROUP;
    for (MTag* tag = group->mpNext; tag != nullptr && tag != rubyTextEnd; tag = tag->mpNext) {
        ruby = nextRubyState(tag, ruby);
        if (ruby != RUBY_TEXT || !isCharacter(tag)) continue;
        tag->setFloat(positionSlot, start + tag->getFloat(bearingSlot));
        start += gap + tag->getFloat(advanceSlot);
    }
}

// ---- Queries ----

u32 cGUIMessageAnalyzer::countChars(const MTag* from, const MTag* to, bool withIcons) {
    u32 count = 0;
    for (const MTag* tag = from; tag != nullptr && tag != to; tag = tag->mpNext) {
        if (isKind(tag, KIND_CHAR) || (withIcons && isKind(tag, KIND_ICON))) ++count;
    }
    return count;
}

// The line tag `line` of page `page` (both counted from 0), or null.
MTag* cGUIMessageAnalyzer::findLine(MTag* list, u32 line, u32 page) {
    s64 pageIndex = -1;
    s64 lineIndex = -1;
    for (MTag* tag = list; tag != nullptr; tag = tag->mpNext) {
        if (isKind(tag, KIND_PAGE)) {
            ++pageIndex;
            lineIndex = -1;
        } else if (isKind(tag, KIND_LINE)) {
            if (pageIndex < 0) pageIndex = 0;
            if (++lineIndex == s64{line} && pageIndex == s64{page}) return tag;
        }
    }
    return nullptr;
}

MTag* cGUIMessageAnalyzer::findChar(MTag* list, u32 n, u32 line, u32 page, bool withIcons) {
    MTag* lineTag = findLine(list, line, page);
    u32 index = 0;
    for (MTag* tag = lineTag != nullptr ? lineTag->mpNext : nullptr;
         tag != nullptr && !isKind(tag, KIND_LINE) && !isKind(tag, KIND_PAGE); tag = tag->mpNext) {
        if ((isKind(tag, KIND_CHAR) || (withIcons && isKind(tag, KIND_ICON))) && index++ == n) return tag;
    }
    return nullptr;
}

void cGUIMessageAnalyzer::getCharPosition(MTag* list, u32 n, u32 line, u32 page, bool withIcons, f32& x, f32& y) {
    const MTag* tag = findChar(list, n, line, page, withIcons);
    x = tag != nullptr ? tag->getFloat(CHAR_X) : 0.0f;
    y = tag != nullptr ? tag->getFloat(CHAR_Y) : 0.0f;
}

void cGUIMessageAnalyzer::getLinePosition(MTag* list, u32 line, u32 page, f32& x, f32& y) {
    const MTag* tag = findLine(list, line, page);
    x = tag != nullptr ? tag->getFloat(LINE_X) : 0.0f;
    y = tag != nullptr ? tag->getFloat(LINE_Y) : 0.0f;
}

MTag* cGUIMessageAnalyzer::findPage(MTag* list, u32 n) {
    u32 index = 0;
    for (MTag* tag = list; tag != nullptr; tag = tag->mpNext) {
        if (isKind(tag, KIND_PAGE) && index++ == n) return tag;
    }
    return nullptr;
}
