#include "core/serial/KxXmlReader.h"

#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryBlock.h"
#include "core/text/KxTextEncoding.h"
#include "core/serial/KxXmlHandler.h"

#include <cstring>

namespace {

constexpr const char* kParseError = "Unknown error.";
constexpr u32 kInitialTextCapacity = 4096;

bool isXmlSpace(u8 byte) { return byte <= 0x20; }

s32 hexDigitValue(u8 byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// The strings of the tag being read live in one growable buffer and are
// kept as offsets, because the buffer moves when it grows; they become
// pointers once the tag is complete. A byte that finds no room is dropped,
// but every string stays NUL-terminated inside the buffer.
class TextBuffer {
public:
    TextBuffer() { mBlock.allocate(kInitialTextCapacity); }
    u32 fill() const { return mFill; }
    void clear() { mFill = 0; }
    void append(u8 byte) {
        if (mFill == mBlock.size() && !growText()) {
            return;
        }
        mBlock.data()[mFill++] = char(byte);
    }
    void terminate() {
        if (mFill == mBlock.size() && !growText()) {
            if (mFill > 0) {
                mBlock.data()[mFill - 1] = 0;
            }
            return;
        }
        mBlock.data()[mFill++] = 0;
    }
    const char* at(u32 offset) const { return offset < mFill ? mBlock.data() + offset : ""; }
    char* data() { return mBlock.data(); }
    // Drops the first count bytes.
    void dropFront(u32 count) {
        std::memmove(mBlock.data(), mBlock.data() + count, mFill - count);
        mFill -= count;
    }

private:
    bool growText() {
        const u64 capacity = mBlock.size() == 0 ? 16 : mBlock.size() * 2;
        KxTemporaryBlock grown(capacity);
        if (grown.data() == nullptr) {
            return false;
        }
        if (mFill > 0) {
            std::memcpy(grown.data(), mBlock.data(), mFill);
        }
        mBlock = static_cast<KxTemporaryBlock&&>(grown);
        return true;
    }

    KxTemporaryBlock mBlock;
    u32 mFill = 0;
};

// An attribute of the tag being read: offsets into the text buffer, or
// converted copies that the parser owns until the next start tag.
struct AttributeRecord {
    u32 mNameOffset;
    u32 mValueOffset;
    KxTemporaryBlock mConvertedName;
    KxTemporaryBlock mConvertedValue;
};

enum class State {
    Start,
    Outside,
    TagOpen,
    TagOpenSpace,
    ElementName,
    BetweenAttributes,
    AttributeName,
    SeekValueQuote,
    AttributeValue,
    Entity,
    EntityA,
    EntityHash,
    EntityHashZero,
    EntityHex,
    EntityDecimal,
    EntitySkip,
    AfterValue,
    EmptyTagSlash,
    EndTag,
    ProcessingStart,
    Declaration,
    DeclarationSeekQuote,
    DeclarationQuoted,
    ProcessingTarget,
    ProcessingData,
    Bang,
    CommentOpen,
    CommentBody,
    CommentDash,
    SkipToTagEnd,
    Text,
};

class KxXmlParser {
public:
    KxXmlParser(KxXmlHandler* pHandler, s32 mode) : mpHandler(pHandler), mMode(mode) {}
    ~KxXmlParser() { releaseAttributes(); }

    // One byte of the document; false when the document is malformed.
    bool step(u8 byte);

private:
    bool stepTag(u8 byte);
    bool stepAttribute(u8 byte);
    bool stepEntity(u8 byte);
    bool stepOther(u8 byte);

    void beginStartTag();
    bool beginAttribute(u8 byte);
    void finishStartTag();
    void convertAttributes();
    void convertString(u32 offset, KxTemporaryBlock& converted);
    void releaseAttributes();
    void appendText(u8 byte);
    void deliverText();

    KxXmlHandler* mpHandler;
    s32 mMode;
    State mState = State::Start;
    TextBuffer mText;
    u32 mNameOffset = 0;
    u32 mTargetOffset = 0;
    u32 mDataOffset = 0;
    u32 mCount = 0;
    AttributeRecord mRecords[KxXmlReader::kMaxAttributes];
    KxXmlAttribute mAttributes[KxXmlReader::kMaxAttributes];
    s32 mEntityValue = 0;
    s32 mEntityDigits = 0;
    bool mTextAfterSpace = false;
};

bool KxXmlParser::step(u8 byte) {
    switch (mState) {
    case State::Start:
        if (byte == '<') {
            mState = State::TagOpen;
        } else if (byte == 0xEF || byte == 0xFF || byte == 0xFE) {
            // A byte-order mark, complete or not; it does not change how bytes are read.
            mState = State::Outside;
        } else {
            return false;
        }
        return true;
    case State::Outside:
        if (byte == '<') {
            mState = State::TagOpen;
        }
        return true;
    case State::Text:
        if (byte == '<') {
            deliverText();
            mState = State::TagOpen;
        } else {
            appendText(byte);
        }
        return true;
    case State::TagOpen:
    case State::TagOpenSpace:
    case State::ElementName:
    case State::EmptyTagSlash:
    case State::EndTag:
        return stepTag(byte);
    case State::BetweenAttributes:
    case State::AttributeName:
    case State::SeekValueQuote:
    case State::AttributeValue:
    case State::AfterValue:
        return stepAttribute(byte);
    case State::Entity:
    case State::EntityA:
    case State::EntityHash:
    case State::EntityHashZero:
    case State::EntityHex:
    case State::EntityDecimal:
    case State::EntitySkip:
        return stepEntity(byte);
    default:
        return stepOther(byte);
    }
}

bool KxXmlParser::stepTag(u8 byte) {
    switch (mState) {
    case State::TagOpen:
        if (byte == '?') {
            mState = State::ProcessingStart;
            return true;
        }
        if (byte == '!') {
            mState = State::Bang;
            return true;
        }
        if (byte == '/') {
            mText.clear();
            mNameOffset = 0;
            mState = State::EndTag;
            return true;
        }
        [[fallthrough]];
    case State::TagOpenSpace:
        if (isXmlSpace(byte)) {
            mState = State::TagOpenSpace;
            return true;
        }
        beginStartTag();
        mState = State::ElementName;
        return stepTag(byte);
    case State::ElementName:
        if (isXmlSpace(byte) || byte == '/' || byte == '>') {
            mText.terminate();
            mState = State::BetweenAttributes;
            return stepAttribute(byte);
        }
        mText.append(byte);
        return true;
    case State::EmptyTagSlash:
        if (byte != '>') {
            return false;
        }
        finishStartTag();
        mpHandler->endElement(mText.at(mNameOffset));
        mState = State::Outside;
        return true;
    case State::EndTag:
        if (byte == '>') {
            mText.terminate();
            mpHandler->endElement(mText.at(mNameOffset));
            mState = State::Outside;
        } else if (!isXmlSpace(byte)) {
            mText.append(byte);
        }
        return true;
    default:
        return false;
    }
}

bool KxXmlParser::stepAttribute(u8 byte) {
    switch (mState) {
    case State::BetweenAttributes:
    case State::AfterValue:
        if (byte == '/') {
            mState = State::EmptyTagSlash;
        } else if (byte == '>') {
            finishStartTag();
            mText.clear();
            mTextAfterSpace = false;
            mState = State::Text;
        } else if (isXmlSpace(byte)) {
            mState = State::BetweenAttributes;
        } else if (mState == State::BetweenAttributes) {
            return beginAttribute(byte);
        }
        // Anything else after a closing quote is junk up to the next separator.
        return true;
    case State::AttributeName:
        if (byte == '=' || isXmlSpace(byte)) {
            mText.terminate();
            mState = State::SeekValueQuote;
        } else {
            mText.append(byte);
        }
        return true;
    case State::SeekValueQuote:
        if (byte == '"') {
            mRecords[mCount - 1].mValueOffset = mText.fill();
            mState = State::AttributeValue;
        }
        return true;
    case State::AttributeValue:
        if (byte == '"') {
            mText.terminate();
            mState = State::AfterValue;
        } else if (byte == '&') {
            mState = State::Entity;
        } else {
            mText.append(byte);
        }
        return true;
    default:
        return false;
    }
}

// Entities in attribute values: the first one or two letters name the
// character and the rest up to ";" is skipped; "&#" takes one to three
// decimal digits (modulo 256) or, after "x" or "0x", one or two hex digits.
bool KxXmlParser::stepEntity(u8 byte) {
    switch (mState) {
    case State::Entity:
        if (byte == 'l' || byte == 'g' || byte == 'q') {
            mText.append(byte == 'l' ? '<' : byte == 'g' ? '>' : '"');
            mState = State::EntitySkip;
            return true;
        }
        if (byte == 'a' || byte == '#') {
            mState = byte == 'a' ? State::EntityA : State::EntityHash;
            return true;
        }
        return false;
    case State::EntityA:
        if (byte != 'm' && byte != 'p') {
            return false;
        }
        mText.append(byte == 'm' ? '&' : '\'');
        mState = State::EntitySkip;
        return true;
    case State::EntitySkip:
        if (byte == ';') {
            mState = State::AttributeValue;
        }
        return true;
    case State::EntityHash:
        mEntityValue = 0;
        mEntityDigits = 0;
        if (byte == 'x' || byte == 'X') {
            mState = State::EntityHex;
            return true;
        }
        if (byte == '0') {
            mEntityDigits = 1;
            mState = State::EntityHashZero;
            return true;
        }
        mState = State::EntityDecimal;
        return byte >= '1' && byte <= '9' && stepEntity(byte);
    case State::EntityHashZero:
        if (byte == 'x' || byte == 'X') {
            mEntityDigits = 0;
            mState = State::EntityHex;
            return true;
        }
        mState = State::EntityDecimal;
        return stepEntity(byte);
    case State::EntityHex:
        if (byte == ';' && mEntityDigits > 0) {
            mText.append(u8(mEntityValue));
            mState = State::AttributeValue;
            return true;
        }
        if (hexDigitValue(byte) < 0 || mEntityDigits == 2) {
            return false;
        }
        mEntityValue = mEntityValue * 16 + hexDigitValue(byte);
        ++mEntityDigits;
        return true;
    case State::EntityDecimal:
        if (byte == ';' && mEntityDigits > 0) {
            mText.append(u8(mEntityValue % 256));
            mState = State::AttributeValue;
            return true;
        }
        if (byte < '0' || byte > '9' || mEntityDigits == 3) {
            return false;
        }
        mEntityValue = mEntityValue * 10 + (byte - '0');
        ++mEntityDigits;
        return true;
    default:
        return false;
    }
}

// Declarations, processing instructions, comments and the rest of "<!".
bool KxXmlParser::stepOther(u8 byte) {
    switch (mState) {
    case State::ProcessingStart:
        if (byte == 'x') {
            mpHandler->xmlDeclaration();
            mState = State::Declaration;
            return true;
        }
        mText.clear();
        mTargetOffset = 0;
        mState = State::ProcessingTarget;
        return stepOther(byte);
    case State::Declaration:
        // Version and encoding are skipped whole; neither changes how the
        // document is read, which the reader's mode decides.
        if (byte == 'v' || byte == 'e') {
            mState = State::DeclarationSeekQuote;
        } else if (byte == '>') {
            mState = State::Outside;
        }
        return true;
    case State::DeclarationSeekQuote:
        if (byte == '"') {
            mState = State::DeclarationQuoted;
        }
        return true;
    case State::DeclarationQuoted:
        if (byte == '"') {
            mState = State::Declaration;
        }
        return true;
    case State::ProcessingTarget:
    case State::ProcessingData:
        if (byte == '?') {
            mText.terminate();
            if (mState == State::ProcessingTarget) {
                mDataOffset = mText.fill();
                mText.terminate();
            }
            mpHandler->processingInstruction(mText.at(mTargetOffset), mText.at(mDataOffset));
            mState = State::SkipToTagEnd;
        } else if (mState == State::ProcessingTarget && isXmlSpace(byte)) {
            mText.terminate();
            mDataOffset = mText.fill();
            mState = State::ProcessingData;
        } else {
            mText.append(byte);
        }
        return true;
    case State::Bang:
        mState = byte == '-' ? State::CommentOpen : State::SkipToTagEnd;
        return byte == '-' || stepOther(byte);
    case State::CommentOpen:
        mState = State::CommentBody;
        return true;
    case State::CommentBody:
        if (byte == '-') {
            mState = State::CommentDash;
        }
        return true;
    case State::CommentDash:
        mState = byte == '-' ? State::SkipToTagEnd : State::CommentBody;
        return true;
    case State::SkipToTagEnd:
        if (byte == '>') {
            mState = State::Outside;
        }
        return true;
    default:
        return false;
    }
}

void KxXmlParser::beginStartTag() {
    releaseAttributes();
    mText.clear();
    mNameOffset = 0;
}

bool KxXmlParser::beginAttribute(u8 byte) {
    if (mCount == KxXmlReader::kMaxAttributes) {
        return false;
    }
    AttributeRecord& record = mRecords[mCount++];
    record.mNameOffset = mText.fill();
    record.mValueOffset = 0;
    mText.append(byte);
    mState = State::AttributeName;
    return true;
}

void KxXmlParser::finishStartTag() {
    convertAttributes();
    for (u32 i = 0; i < mCount; ++i) {
        const AttributeRecord& record = mRecords[i];
        mAttributes[i].mpName = record.mConvertedName.data() ? record.mConvertedName.data() : mText.at(record.mNameOffset);
        mAttributes[i].mpValue =
            record.mConvertedValue.data() ? record.mConvertedValue.data() : mText.at(record.mValueOffset);
    }
    mpHandler->startElement(mText.at(mNameOffset), mAttributes, mCount);
}

void KxXmlParser::convertAttributes() {
    if (mMode != KxXmlReader::KX_XML_READ_UTF8 && mMode != KxXmlReader::KX_XML_READ_SJIS) {
        return;
    }
    for (u32 i = 0; i < mCount; ++i) {
        convertString(mRecords[i].mNameOffset, mRecords[i].mConvertedName);
        convertString(mRecords[i].mValueOffset, mRecords[i].mConvertedValue);
    }
}

void KxXmlParser::convertString(u32 offset, KxTemporaryBlock& converted) {
    const char* text = mText.at(offset);
    if (kxIsAscii(text, -1)) {
        return;
    }
    const s32 kind = kxDetectEncoding(text, -1);
    const bool toUtf8 = mMode == KxXmlReader::KX_XML_READ_UTF8 && kind == KX_TEXT_SJIS;
    const bool toSjis = mMode == KxXmlReader::KX_XML_READ_SJIS && (kind == KX_TEXT_UTF8_BOM || kind == KX_TEXT_UTF8);
    if (!toUtf8 && !toSjis) {
        return;
    }
    const auto conversion = toUtf8 ? kxSjisToUtf8 : kxUtf8ToSjis;
    const s32 size = conversion(text, -1, nullptr, 0);
    if (size <= 0 || !converted.allocate(u64(size))) {
        return;
    }
    if (conversion(text, -1, converted.data(), size) < 0) {
        converted.release();
    }
}

void KxXmlParser::releaseAttributes() {
    for (u32 i = 0; i < mCount; ++i) {
        mRecords[i].mConvertedName.release();
        mRecords[i].mConvertedValue.release();
    }
    mCount = 0;
}

// Runs of white space become one space; a long text goes out in pieces cut
// at their last space.
void KxXmlParser::appendText(u8 byte) {
    if (isXmlSpace(byte)) {
        if (mTextAfterSpace) {
            return;
        }
        byte = ' ';
    }
    mTextAfterSpace = byte == ' ';
    mText.append(byte);
    if (mText.fill() < KxXmlReader::kTextPieceSize) {
        return;
    }
    const u32 fill = mText.fill();
    char* piece = mText.data();
    for (u32 i = fill - 1; i > 0; --i) {
        if (piece[i] == ' ') {
            piece[i] = 0;
            mpHandler->characters(piece, s32(i));
            mText.dropFront(i + 1);
            return;
        }
    }
    mText.terminate();
    mpHandler->characters(mText.data(), s32(fill));
    mText.clear();
}

void KxXmlParser::deliverText() {
    const u32 length = mText.fill();
    if (length == 0 || (length == 1 && mText.at(0)[0] == ' ')) {
        return;
    }
    mText.terminate();
    mpHandler->characters(mText.at(0), s32(length + 1));
}

} // namespace

bool KxXmlReader::parse(KxXmlHandler* pHandler) {
    KxXmlParser parser(pHandler, mMode);
    char window[kReadSize];
    for (;;) {
        const u32 count = mpStream->read(window, kReadSize);
        if (count == 0) {
            break;
        }
        for (u32 i = 0; i < count; ++i) {
            if (pHandler->hasFailed() || !parser.step(u8(window[i]))) {
                pHandler->error(kParseError);
                return false;
            }
        }
    }
    if (pHandler->hasFailed()) {
        pHandler->error(kParseError);
        return false;
    }
    pHandler->endDocument();
    return true;
}
