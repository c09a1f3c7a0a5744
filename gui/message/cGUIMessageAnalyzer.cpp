#include "gui/message/cGUIMessageAnalyzer.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "gui/font/rGUIFont.h"
#include "gui/style/rGUIStyle.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(cGUIMessageAnalyzer, KxObject, 0);

using nGUI::MTag;

namespace {

constexpr u32 kCodeFont = cGUIMessageAnalyzer::tagCode("FONT");
constexpr u32 kCodeSize = cGUIMessageAnalyzer::tagCode("SIZE");
constexpr u32 kCodeColor = cGUIMessageAnalyzer::tagCode("COL");
constexpr u32 kCodeRgb = cGUIMessageAnalyzer::tagCode("RGB");
constexpr u32 kCodeStyle = cGUIMessageAnalyzer::tagCode("STYL");
constexpr u32 kCodeSpeed = cGUIMessageAnalyzer::tagCode("SPD");
constexpr u32 kCodeTime = cGUIMessageAnalyzer::tagCode("TIME");
constexpr u32 kCodeDisp = cGUIMessageAnalyzer::tagCode("DISP");
constexpr u32 kCodeStay = cGUIMessageAnalyzer::tagCode("STAY");
constexpr u32 kCodePage = cGUIMessageAnalyzer::tagCode("PAGE");
constexpr u32 kCodePageLayout = cGUIMessageAnalyzer::tagCode("PGLO");
constexpr u32 kCodeCenter = cGUIMessageAnalyzer::tagCode("CNTR");
constexpr u32 kCodeLeft = cGUIMessageAnalyzer::tagCode("LEFT");
constexpr u32 kCodeRight = cGUIMessageAnalyzer::tagCode("RGHT");
constexpr u32 kCodeWrap = cGUIMessageAnalyzer::tagCode("WW");
constexpr u32 kCodeWrapNoHyphen = cGUIMessageAnalyzer::tagCode("WWNH");
constexpr u32 kCodeIcon = cGUIMessageAnalyzer::tagCode("ICON");
constexpr u32 kCodeRuby = cGUIMessageAnalyzer::tagCode("RUBY");
constexpr u32 kCodeRubyBase = cGUIMessageAnalyzer::tagCode("RB");
constexpr u32 kCodeRubyText = cGUIMessageAnalyzer::tagCode("RT");
constexpr u32 kCodeSpeaker = cGUIMessageAnalyzer::tagCode("SPKR");
constexpr u32 kCodeListener = cGUIMessageAnalyzer::tagCode("LSNR");
constexpr u32 kCodeAnim = cGUIMessageAnalyzer::tagCode("ANIM");

// The bytes of the UTF-8 sequence a lead byte starts (1 to 6; others 1).
u32 sequenceLength(u8 lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0xFC) == 0xF8) return 5;
    if ((lead & 0xFE) == 0xFC) return 6;
    return 1;
}

// The standard conversion of leading decimal digits: blanks, a sign, digits;
// 0 without digits, held to the range of s32.
s32 parseInteger(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    s64 value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > 0x80000000ll) value = 0x80000000ll;
    }
    value = negative ? -value : value;
    return static_cast<s32>(value > 0x7FFFFFFF ? 0x7FFFFFFF : value);
}

// A decimal number with an optional fraction, independent of the locale.
f32 parseNumber(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    f64 value = 0.0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10.0 + (*text - '0');
    if (*text == '.') {
        f64 scale = 0.1;
        for (++text; *text >= '0' && *text <= '9'; ++text, scale *= 0.1) value += (*text - '0') * scale;
    }
    return static_cast<f32>(negative ? -value : value);
}

// A hex digit in either case; any other character counts as 0.
u32 hexDigit(char c) {
    if (c >= '0' && c <= '9') return u32(c - '0');
    if (c >= 'a' && c <= 'f') return u32(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return u32(c - 'A' + 10);
    return 0;
}

// `digits` hex digits as bytes, the first pair in the low byte; missing
// digits count as 0.
u32 parseHexBytes(const char* text, u32 digits) {
    u32 value = 0;
    bool ended = false;
    for (u32 i = 0; i < digits; ++i) {
        ended = ended || text[i] == '\0';
        const u32 nibble = ended ? 0 : hexDigit(text[i]);
        value |= nibble << ((i / 2) * 8 + (i % 2 == 0 ? 4 : 0));
    }
    return value;
}

sGUI* gui() { return sGUI::getInstance(); }

// The style of the GUI system's style resource named `name`, or null.
const rGUIStyle::Style* findStyle(const char* name) {
    cResource* style = gui() != nullptr ? gui()->getStyle() : nullptr;
    if (style == nullptr || !style->isKindOf(&rGUIStyle::DTI)) return nullptr;
    return static_cast<const rGUIStyle*>(style)->findStyleByName(name);
}

}  // namespace

// The text being read: UTF-8 characters up to a zero character or the
// byte length, whichever comes first.
struct cGUIMessageAnalyzer::Reader {
    const u8* mpText;
    u32 mLength;
    u32 mAt = 0;

    // The next character; false at the end, when the character would end
    // past the length or is zero.
    bool next(u32& code) {
        if (mAt >= mLength) return false;
        const u8 lead = mpText[mAt];
        const u32 count = sequenceLength(lead);
        if (u64{mAt} + count > mLength) {
            mAt = mLength;
            return false;
        }
        u32 value = count == 1 ? lead : lead & (0x7Fu >> count);
        for (u32 i = 1; i < count; ++i) value = value << 6 | (mpText[mAt + i] & 0x3F);
        mAt += count;
        if (value == 0) {
            mAt = mLength;
            return false;
        }
        code = value;
        return true;
    }
    // The byte `offset` ahead, 0 past the end.
    u8 peek(u32 offset) const { return u64{mAt} + offset < mLength ? mpText[mAt + offset] : 0; }
    // The next byte of a tag; false at the end of the text.
    bool nextByte(u8& byte) {
        if (mAt >= mLength || mpText[mAt] == 0) {
            mAt = mLength;
            return false;
        }
        byte = mpText[mAt++];
        return true;
    }
};

cGUIMessageAnalyzer::cGUIMessageAnalyzer(nGUI::TextTarget* target, s32 wantedPage)
    : mpTarget(target), mWantedPage(wantedPage) {
    begin();
}

// The stacks, the spare tags and the shortening text go back to the pool as
// one list, under one lock.
cGUIMessageAnalyzer::~cGUIMessageAnalyzer() {
    MTag* left = nullptr;
    MTag** end = &left;
    auto chain = [&end](MTag*& list) {
        *end = list;
        while (*end != nullptr) end = &(*end)->mpNext;
        list = nullptr;
    };
    for (Stack& stack : mStacks) {
        chain(stack.mpTop);
        stack = Stack{};
    }
    chain(mpSpare);
    chain(mpShortenText);
    if (sGUI* system = gui()) system->releaseMessageTags(&left);
}

bool cGUIMessageAnalyzer::onCustomTag(u32, const char*, bool) { return false; }

rGUIFont* cGUIMessageAnalyzer::getCurrentFont() const {
    const MTag* font = top(STACK_FONT);
    return font != nullptr ? font->getPointer<rGUIFont>(2) : nullptr;
}

MTag* cGUIMessageAnalyzer::takeList() {
    MTag* list = mpHead;
    mpHead = mpCursor = mpPage = mpLine = nullptr;
    return list;
}

// ---- Tags ----

MTag* cGUIMessageAnalyzer::takeTag(u32 kind) {
    sGUI* system = gui();
    if (system == nullptr || (mStatus & STATUS_POOL_EMPTY) != 0) {
        mStatus |= STATUS_POOL_EMPTY;
        return nullptr;
    }
    if (mpSpare == nullptr) mpSpare = system->takeMessageTags(SPARE_BATCH);
    MTag* tag = mpSpare;
    if (tag != nullptr) {
        mpSpare = tag->mpNext;
        tag->mpNext = nullptr;
        tag->mKind = kind;
    } else {
        // Fewer than a batch left: the last ones one by one.
        tag = system->takeMessageTag(kind);
    }
    if (tag == nullptr) mStatus |= STATUS_POOL_EMPTY;
    return tag;
}

MTag* cGUIMessageAnalyzer::insertAfter(MTag* at, u32 kind) {
    MTag* tag = takeTag(kind);
    if (tag == nullptr) return nullptr;
    if (at == nullptr) {
        tag->mpNext = mpHead;
        mpHead = tag;
    } else {
        tag->mpNext = at->mpNext;
        at->mpNext = tag;
    }
    if (at == mpCursor) mpCursor = tag;
    return tag;
}

MTag* cGUIMessageAnalyzer::append(u32 kind) {
    if (mpHead == nullptr) mpCursor = nullptr;
    return insertAfter(mpCursor, kind);
}

void cGUIMessageAnalyzer::appendCopy(const MTag& value, u32 extraBits) {
    MTag* tag = append(value.mKind | extraBits);
    if (tag != nullptr) std::memcpy(tag->mSlot, value.mSlot, sizeof(tag->mSlot));
}

MTag* cGUIMessageAnalyzer::pushAppend(StackId stack, const MTag& value) {
    appendCopy(value, 0);
    MTag* entry = takeTag(value.mKind);
    if (entry == nullptr) return nullptr;
    std::memcpy(entry->mSlot, value.mSlot, sizeof(entry->mSlot));
    entry->mpNext = mStacks[stack].mpTop;
    mStacks[stack].mpTop = entry;
    ++mStacks[stack].mDepth;
    return entry;
}

void cGUIMessageAnalyzer::pop(StackId stack, bool keepBottom) {
    Stack& s = mStacks[stack];
    if (s.mpTop == nullptr || (keepBottom && s.mDepth <= 1)) return;
    MTag* entry = s.mpTop;
    s.mpTop = entry->mpNext;
    --s.mDepth;
    entry->mpNext = nullptr;
    if (sGUI* system = gui()) system->releaseMessageTag(entry);
}

void cGUIMessageAnalyzer::releaseAll() {
    if (sGUI* system = gui()) system->releaseMessageTags(&mpHead);
    mpHead = mpCursor = mpPage = mpLine = nullptr;
}

void cGUIMessageAnalyzer::pushFont(rGUIFont* font) {
    MTag value{};
    value.mKind = KIND_FONT;
    value.setPointer(2, font);
    pushAppend(STACK_FONT, value);
}

void cGUIMessageAnalyzer::popFont() {
    pop(STACK_FONT, true);
    if (const MTag* font = top(STACK_FONT)) appendCopy(*font, 0);
}

void cGUIMessageAnalyzer::pushSize(f32 x, f32 y, u32 flag) {
    MTag value{};
    value.mKind = KIND_SIZE;
    value.mSlot[2] = flag;
    value.setFloat(3, x);
    value.setFloat(4, y);
    pushAppend(STACK_SIZE, value);
}

void cGUIMessageAnalyzer::popSize() {
    pop(STACK_SIZE, true);
    if (const MTag* size = top(STACK_SIZE)) appendCopy(*size, TAG_CLOSE);
}

// ---- Beginning ----

void cGUIMessageAnalyzer::begin() {
    if (mpTarget == nullptr) return;
    mpTarget->getTextSettings(mSettings);
    mTargetKind = mSettings.mTargetKind;
    if (mSettings.mTypes) mMode |= MODE_TYPES;
    mDirection = mSettings.mTextDirection;
    mMonospace = mSettings.mMonospace ? 1 : 0;
    mLetterSpace = mSettings.mLetterSpace;
    mBoxWidth = mSettings.mSizeX;
    mBoxHeight = mSettings.mSizeY;
    if (MTag* page = append(KIND_PAGE)) {
        page->mSlot[4] = PAGE_ALIGN_TARGET;
        mpPage = page;
    }
    mpLine = append(KIND_LINE);
    pushFont(mpTarget->findTextFont(mSettings.mFont));
    pushSize(mSettings.mFontSizeX, mSettings.mFontSizeY, 1);
    if ((mMode & MODE_TYPES) != 0) {
        MTag speed{};
        speed.mKind = KIND_SPEED;
        speed.setFloat(2, mSettings.mTypingSpeed);
        pushAppend(STACK_SPEED, speed);
    }
    if (mWantedPage < 0) {
        mWantedPage = 0;
    } else {
        mMode |= MODE_ONE_PAGE;
    }
}

nGUI::MTag* cGUIMessageAnalyzer::analyze(const char* text, u32 length) {
    parse(text, length);
    if ((mStatus & STATUS_POOL_EMPTY) == 0) layout();
    if ((mStatus & STATUS_POOL_EMPTY) != 0) {
        releaseAll();
        return nullptr;
    }
    return mpHead;
}

nGUI::MTag* cGUIMessageAnalyzer::relayout(MTag* list) {
    releaseAll();
    mpHead = list;
    for (mpCursor = list; mpCursor != nullptr && mpCursor->mpNext != nullptr;) mpCursor = mpCursor->mpNext;
    mStatus &= ~(STATUS_TOO_WIDE | STATUS_TOO_TALL);
    layout();
    if ((mStatus & STATUS_POOL_EMPTY) != 0) {
        releaseAll();
        return nullptr;
    }
    return mpHead;
}

// ---- Parsing ----

void cGUIMessageAnalyzer::parse(const char* text, u32 length) {
    if (text == nullptr) return;
    Reader reader{reinterpret_cast<const u8*>(text), length};
    u32 code = 0;
    while (!mParseStopped && (mStatus & STATUS_POOL_EMPTY) == 0 && reader.next(code)) parseCharacter(reader, code);
}

void cGUIMessageAnalyzer::parseCharacter(Reader& reader, u32 code) {
    const bool tags = (mSettings.mTextFlags & nGUI::TextSettings::TEXT_FLAG_TAGS) != 0;
    if (code == '<' && tags) {
        readTag(reader);
        return;
    }
    const bool lineEnd = code == '\n' || code == '\r';
    if (code == '\r' && reader.peek(0) == '\n') ++reader.mAt;
    // Outside the wanted page only tags count.
    if ((mMode & MODE_ONE_PAGE) != 0 && mPageCounter != u32(mWantedPage)) {
        if (lineEnd) mMode &= ~MODE_SKIP_LINE_END;
        return;
    }
    if (lineEnd) {
        addLineEnd();
    } else if (code == '\t') {
        append(KIND_TAB);
    } else if (code < 32) {
        // Other control characters are not shown.
    } else if (code == '&' && tags && (reader.peek(0) == '<' || reader.peek(0) == '>') && reader.peek(1) == ';') {
        const u32 shown = reader.peek(0);
        reader.mAt += 2;
        addChar(shown, KIND_CHAR);
    } else {
        addChar(code, KIND_CHAR);
    }
}

void cGUIMessageAnalyzer::addLineEnd() {
    if ((mMode & MODE_SKIP_LINE_END) != 0) {
        mMode &= ~MODE_SKIP_LINE_END;
        return;
    }
    if (MTag* line = append(KIND_LINE)) mpLine = line;
}

// Reads the tag after a '<' and applies it; false when the text ends inside
// it (the tag is then dropped).
bool cGUIMessageAnalyzer::readTag(Reader& reader) {
    bool closing = false;
    if (reader.peek(0) == '/') {
        closing = true;
        ++reader.mAt;
    }
    u32 code = 0;
    u32 count = 0;
    bool hasArgument = false;
    for (;;) {
        u8 byte = 0;
        if (!reader.nextByte(byte)) return false;
        if (byte == '>') break;
        if (byte == ' ') {
            hasArgument = true;
            break;
        }
        // A fifth character is dropped; the rest of the name is text.
        if (count == 4) break;
        code |= u32{byte} << (8 * count++);
    }
    // The argument runs to the '>': whole characters only, cut at 255 bytes.
    char argument[ARGUMENT_SIZE] = {};
    u32 used = 0;
    bool copying = true;
    u32 continuation = 0;
    while (hasArgument) {
        u8 byte = 0;
        if (!reader.nextByte(byte)) return false;
        if (byte == '>') break;
        if (continuation > 0) {
            --continuation;
            if (copying) argument[used++] = static_cast<char>(byte);
            continue;
        }
        const u32 length = sequenceLength(byte);
        copying = copying && used + length < ARGUMENT_SIZE;
        if (copying) argument[used++] = static_cast<char>(byte);
        continuation = length - 1;
    }
    argument[used] = '\0';
    const bool inside = (mMode & MODE_ONE_PAGE) == 0 || mPageCounter == u32(mWantedPage);
    if (code == kCodePage && (mMode & MODE_ONE_PAGE) != 0) {
        ++mPageCounter;
        mMode |= MODE_SKIP_LINE_END;
        if (inside) {
            addPage();
            mParseStopped = true;
        }
        return true;
    }
    if (inside || code == kCodeSpeed || code == kCodeColor || code == kCodeSize || code == kCodeFont) {
        applyTag(code, argument, closing);
    }
    return true;
}

void cGUIMessageAnalyzer::applyTag(u32 code, const char* argument, bool closing) {
    if (applyStyleTag(code, argument, closing) || applyTypingTag(code, argument, closing) ||
        applyLayoutTag(code, argument, closing) || applyRubyTag(code, argument, closing)) {
        return;
    }
    handOff(code, argument, closing);
}

bool cGUIMessageAnalyzer::applyStyleTag(u32 code, const char* argument, bool closing) {
    if (code == kCodeFont) {
        if (closing) {
            popFont();
        } else if (const s32 id = parseInteger(argument); id >= 0 && mpTarget != nullptr) {
            if (rGUIFont* font = mpTarget->findTextFont(u32(id))) pushFont(font);
        }
    } else if (code == kCodeSize) {
        if (closing) {
            popSize();
        } else if (mRubyState == RUBY_TEXT) {
            if (const MTag* size = top(STACK_SIZE)) pushAppend(STACK_SIZE, *size);
        } else {
            const f32 size = f32(parseInteger(argument));
            pushSize(size, size, 0);
        }
    } else if (code == kCodeColor || code == kCodeRgb) {
        const bool rgb = code == kCodeRgb;
        if (closing) {
            closeColor(rgb ? STACK_RGB : STACK_COLOR, rgb ? KIND_RGB : KIND_COLOR);
        } else {
            MTag value{};
            value.mKind = rgb ? KIND_RGB : KIND_COLOR;
            value.mSlot[2] = parseHexBytes(argument, rgb ? 6 : 8);
            pushAppend(rgb ? STACK_RGB : STACK_COLOR, value);
        }
    } else if (code == kCodeStyle) {
        if (closing) {
            closeColor(STACK_STYLE, KIND_STYLE);
        } else if (const rGUIStyle::Style* style = findStyle(argument)) {
            MTag value{};
            value.mKind = KIND_STYLE;
            value.mSlot[2] = style->mColor & 0xFFFFFF;
            pushAppend(STACK_STYLE, value);
        }
    } else {
        return false;
    }
    return true;
}

void cGUIMessageAnalyzer::closeColor(StackId stack, u32 kind) {
    pop(stack, false);
    if (const MTag* color = top(stack)) {
        appendCopy(*color, 0);
    } else {
        append(kind | TAG_CLOSE);
    }
}

bool cGUIMessageAnalyzer::applyTypingTag(u32 code, const char* argument, bool closing) {
    if (code != kCodeSpeed && code != kCodeTime && code != kCodeDisp && code != kCodeStay && code != kCodePage) {
        return false;
    }
    if ((mMode & MODE_TYPES) == 0) {
        if ((mMode & MODE_ONE_PAGE) == 0) mStatus |= STATUS_NOT_TYPING;
        return true;
    }
    if (code == kCodeSpeed) {
        if (closing) {
            pop(STACK_SPEED, true);
            if (const MTag* speed = top(STACK_SPEED)) appendCopy(*speed, 0);
        } else {
            MTag value{};
            value.mKind = KIND_SPEED;
            value.setFloat(2, parseNumber(argument));
            pushAppend(STACK_SPEED, value);
        }
    } else if (code == kCodeTime || code == kCodeDisp) {
        if (MTag* wait = append(code == kCodeTime ? KIND_TIME : KIND_DISP)) wait->mSlot[2] = u32(parseInteger(argument));
    } else if (code == kCodeStay) {
        append(KIND_STAY);
    } else {
        addPage();
    }
    return true;
}

bool cGUIMessageAnalyzer::applyLayoutTag(u32 code, const char* argument, bool) {
    if (code == kCodePageLayout) {
        if (mpPage != nullptr) {
            const char first = argument[0];
            const char second = first != '\0' ? argument[1] : '\0';
            u8 align = first == 'L' ? 0 : first == 'C' ? 1 : first == 'R' ? 2 : 0xFF;
            align = static_cast<u8>(align + (second == 'B' ? 0x20 : second == 'C' ? 0x10 : 0));
            mpPage->mSlot[4] = (mpPage->mSlot[4] & ~0xFFu) | align;
        }
    } else if (code == kCodeCenter || code == kCodeLeft || code == kCodeRight) {
        const u32 kind = code == kCodeCenter ? KIND_CENTER : code == kCodeLeft ? KIND_LEFT : KIND_RIGHT;
        if (mpLine != nullptr) {
            insertAfter(mpLine, kind);
        } else {
            append(kind);
        }
    } else if (code == kCodeWrap || code == kCodeWrapNoHyphen) {
        if (MTag* wrap = append(KIND_WRAP)) wrap->mSlot[2] = code == kCodeWrap ? 1 : 0;
    } else if (code == kCodeIcon) {
        sGUI* system = gui();
        const u32 id = system != nullptr ? system->findNamedValue(system->getIconTable(), argument) : 0xFFFFFFFFu;
        cResource* iconFont = system != nullptr ? system->getIconFont() : nullptr;
        if (iconFont == nullptr || !iconFont->isKindOf(&rGUIFont::DTI)) {
            mStatus |= STATUS_NO_FONT;
        } else {
            pushFont(static_cast<rGUIFont*>(iconFont));
            addChar(id, KIND_ICON);
            popFont();
        }
    } else if (code == kCodeSpeaker || code == kCodeListener) {
        addAlternative(argument, code == kCodeSpeaker ? mSpeaker : mListener);
    } else if (code != kCodeAnim) {
        return false;
    }
    return true;
}

// The characters of one brace group of "{first}{second}": the first for
// alternatives 0 and 1, the second for 2, none for others.
void cGUIMessageAnalyzer::addAlternative(const char* argument, s32 alternative) {
    const u32 group = alternative == 0 || alternative == 1 ? 0 : alternative == 2 ? 1 : 2;
    if (group == 2) return;
    const char* at = argument;
    for (u32 i = 0; i <= group; ++i) {
        at = std::strchr(at, '{');
        if (at == nullptr) return;
        ++at;
        if (i < group) {
            at = std::strchr(at, '}');
            if (at == nullptr) return;
        }
    }
    const char* end = std::strchr(at, '}');
    const u32 length = static_cast<u32>(end != nullptr ? end - at : std::strlen(at));
    Reader reader{reinterpret_cast<const u8*>(at), length};
    u32 code = 0;
    while ((mStatus & STATUS_POOL_EMPTY) == 0 && reader.next(code)) addChar(code, KIND_CHAR);
}

bool cGUIMessageAnalyzer::applyRubyTag(u32 code, const char* argument, bool closing) {
    if (code == kCodeRuby) {
        if (!closing) {
            if (MTag* group = append(KIND_RUBY)) {
                group->setFloat(2, f32(parseInteger(argument)));
                group->mSlot[5] = gui() != nullptr ? gui()->getRubyAlignment() : 0;
                mpRubyGroup = group;
            }
            mRubyState = RUBY_GROUP;
        } else if (mRubyState == RUBY_GROUP) {
            append(KIND_RUBY | TAG_CLOSE);
            mRubyState = RUBY_NONE;
        }
    } else if (code == kCodeRubyBase) {
        if (!closing && mRubyState == RUBY_GROUP) {
            mpRubyBase = append(KIND_RUBY_BASE);
            mRubyState = RUBY_BASE;
        } else if (closing && mRubyState == RUBY_BASE) {
            append(KIND_RUBY_BASE | TAG_CLOSE);
            mRubyState = RUBY_GROUP;
        }
    } else if (code == kCodeRubyText) {
        if (!closing && mRubyState == RUBY_GROUP) {
            mpRubyText = append(KIND_RUBY_TEXT);
            mRubyState = RUBY_TEXT;
            cResource* rubyFont = gui() != nullptr ? gui()->getRubyFont() : nullptr;
            if (rubyFont != nullptr && rubyFont->isKindOf(&rGUIFont::DTI)) pushFont(static_cast<rGUIFont*>(rubyFont));
            pushSize(0.0f, 0.0f, 0);
        } else if (closing) {
            if (mRubyState == RUBY_TEXT) closeRubyText();
            mRubyState = RUBY_GROUP;
        }
    } else {
        return false;
    }
    return true;
}

// The ruby text's font and size leave the stacks; after the closing tag the
// font and size below are appended again, so that the text after the ruby
// is measured with them and not with the ruby's.
void cGUIMessageAnalyzer::closeRubyText() {
    cResource* rubyFont = gui() != nullptr ? gui()->getRubyFont() : nullptr;
    const bool fontPushed = rubyFont != nullptr && getCurrentFont() == rubyFont && mStacks[STACK_FONT].mDepth > 1;
    if (fontPushed) pop(STACK_FONT, true);
    pop(STACK_SIZE, true);
    append(KIND_RUBY_TEXT | TAG_CLOSE);
    if (const MTag* font = top(STACK_FONT); font != nullptr && fontPushed) appendCopy(*font, 0);
    if (const MTag* size = top(STACK_SIZE)) appendCopy(*size, TAG_CLOSE);
}

void cGUIMessageAnalyzer::handOff(u32 code, const char* argument, bool closing) {
    if (onCustomTag(code, argument, closing)) return;
    if (sGUI* system = gui()) {
        system->onMessageTag(this, code, argument, closing, mpTarget != nullptr ? mpTarget->getTextOwner() : nullptr);
    }
}

// ---- Appending ----

nGUI::MTag* cGUIMessageAnalyzer::addChar(u32 code, u32 kind) {
    rGUIFont* font = getCurrentFont();
    if (font == nullptr) {
        mStatus |= STATUS_NO_FONT;
        return nullptr;
    }
    // Codes past Unicode (five- and six-byte sequences) have no glyph.
    const rGUIFont::Glyph* glyph = kind == KIND_CHAR && code > MAX_CODE ? nullptr : font->findGlyph(code);
    if (glyph != nullptr && font->getIsDynamic() && (glyph->Flags & rGUIFont::GLYPH_RESIDENT) == 0) glyph = nullptr;
    if (glyph != nullptr && mDirection == 1 && glyph->getVerticalForm() == rGUIFont::GLYPH_VERTICAL_VARIANT) {
        glyph = font->getVariant(glyph->getVariantIndex());
    }
    if (glyph == nullptr || !hasTexture(font, glyph->getTextureIndex())) {
        if (gui() != nullptr && gui()->onMissingGlyph(this, font, code)) return nullptr;
        mStatus |= STATUS_MISSING_GLYPH;
        glyph = nullptr;
    }
    const bool drawn = glyph != nullptr && (glyph->Flags & rGUIFont::GLYPH_NO_IMAGE) == 0;
    MTag* tag = append(kind | (drawn ? TAG_ADVANCE : 0));
    if (tag != nullptr) tag->setPointer(2, glyph);
    return tag;
}

bool cGUIMessageAnalyzer::hasTexture(const rGUIFont* font, u32 index) {
    if (font == mpTexturedFont && index == mTexturedIndex) return true;
    if (font->getTexture(index) == nullptr) return false;
    mpTexturedFont = font;
    mTexturedIndex = index;
    return true;
}

void cGUIMessageAnalyzer::addPage() {
    if (MTag* page = append(KIND_PAGE)) {
        page->mSlot[4] = PAGE_ALIGN_TARGET;
        mpPage = page;
    }
    mMode |= MODE_SKIP_LINE_END;
    if (MTag* line = append(KIND_LINE)) mpLine = line;
    if (const MTag* font = top(STACK_FONT)) appendCopy(*font, 0);
    if (const MTag* size = top(STACK_SIZE)) appendCopy(*size, 0);
    if (const MTag* color = top(STACK_COLOR)) {
        appendCopy(*color, 0);
    } else {
        append(KIND_COLOR | TAG_CLOSE);
    }
    if (const MTag* speed = top(STACK_SPEED)) {
        appendCopy(*speed, 0);
    } else if (MTag* fresh = append(KIND_SPEED)) {
        fresh->setFloat(2, mSettings.mTypingSpeed);
    }
}

nGUI::MTag* cGUIMessageAnalyzer::addCommandNode(void* payload, f32 width, f32 height) {
    MTag* tag = append(KIND_COMMAND | (width > 0.0f ? TAG_ADVANCE : 0));
    if (tag == nullptr) return nullptr;
    tag->setPayload(payload);
    tag->setFloat(0, width);
    tag->setFloat(1, height);
    return tag;
}
