#include "core/text/KxTextEncoding.h"

#include "core/text/KxSjisTable.h"

#include <cstring>

namespace {

constexpr u8 kBom[3] = {0xEF, 0xBB, 0xBF};

bool isHalfWidthKatakana(u8 byte) { return byte >= 0xA1 && byte <= 0xDF; }

// Leads 0x81-0x9F and 0xE0-0xEF start a character whatever the pair; the
// extension leads 0xF0-0xFC only where the code page maps the pair (the IBM
// extensions 0xFA-0xFC), so that the user-defined range stays invalid.
bool isCommonLead(u8 byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF); }

const KxSjisEntry* findDoubleByte(u8 lead, u8 second) {
    const u16 code = u16(lead << 8 | second);
    const KxSjisEntry* first = kxSjisTable + kxSjisSingleByteCount;
    u32 low = 0;
    u32 high = kxSjisTableSize - kxSjisSingleByteCount;
    while (low < high) {
        const u32 middle = (low + high) / 2;
        const u16 probe = u16(first[middle].mLead << 8 | first[middle].mSecond);
        if (probe == code) {
            return &first[middle];
        }
        if (probe < code) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

bool isAcceptedPair(u8 lead, u8 second) {
    if (!kxIsSjisTrailByte(second)) {
        return false;
    }
    if (isCommonLead(lead)) {
        return true;
    }
    return lead >= 0xF0 && lead <= 0xFC && findDoubleByte(lead, second) != nullptr;
}

// The source of a conversion: a byte range that also ends at a NUL.
class Source {
public:
    Source(const char* text, s32 length)
        : mText(reinterpret_cast<const u8*>(text)), mLength(length) {}
    bool atEnd(s32 index) const { return (mLength >= 0 && index >= mLength) || mText[index] == 0; }
    // True when index .. index + count - 1 all lie inside the source.
    bool holds(s32 index, s32 count) const {
        for (s32 i = 0; i < count; ++i) {
            if (atEnd(index + i)) {
                return false;
            }
        }
        return true;
    }
    u8 at(s32 index) const { return mText[index]; }
    const u8* from(s32 index) const { return mText + index; }

private:
    const u8* mText;
    s32 mLength;
};

// The destination of a conversion, or a byte counter when there is none.
class Destination {
public:
    Destination(char* buffer, s32 size) : mBuffer(buffer), mSize(size) {}
    bool isUsable() const { return mBuffer == nullptr || mSize > 0; }
    bool isFull() const { return mBuffer != nullptr && mWritten >= mSize - 1; }
    bool fits(s32 count) const { return mBuffer == nullptr || mWritten + count <= mSize - 1; }
    void put(const u8* bytes, s32 count) {
        if (mBuffer != nullptr && count > 0) {
            std::memcpy(mBuffer + mWritten, bytes, size_t(count));
        }
        mWritten += count;
    }
    s32 finish() {
        terminate();
        return mWritten + 1;
    }
    s32 fail() {
        terminate();
        return -1;
    }

private:
    void terminate() {
        if (mBuffer != nullptr && mSize > 0) {
            mBuffer[mWritten] = 0;
        }
    }
    char* mBuffer;
    s32 mSize;
    s32 mWritten = 0;
};

// Bytes of one converted character, or a failure.
struct Converted {
    bool mValid;
    s32 mSourceBytes;
    const u8* mBytes;
    s32 mCount;
};

Converted convertSjisChar(const Source& source, s32 index) {
    const u8 byte = source.at(index);
    if (byte < 0x80) {
        return {true, 1, source.from(index), 1};
    }
    if (isHalfWidthKatakana(byte)) {
        const KxSjisEntry& entry = kxSjisTable[byte - 1];
        return {true, 1, entry.mUtf8, entry.mUtf8Length};
    }
    if (!source.holds(index + 1, 1) || !isAcceptedPair(byte, source.at(index + 1))) {
        return {false, 0, nullptr, 0};
    }
    // A valid pair that the code page leaves unmapped converts to nothing.
    const KxSjisEntry* entry = findDoubleByte(byte, source.at(index + 1));
    if (entry == nullptr) {
        return {true, 2, nullptr, 0};
    }
    return {true, 2, entry->mUtf8, entry->mUtf8Length};
}

// The first entry in table order wins, so characters that the code page
// gives several codes convert to the lowest one.
const KxSjisEntry* findUtf8(const u8* bytes, s32 length) {
    for (const KxSjisEntry& entry : kxSjisTable) {
        if (entry.mUtf8Length == length && std::memcmp(entry.mUtf8, bytes, size_t(length)) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

Converted convertUtf8Char(const Source& source, s32 index) {
    const s32 length = kxUtf8SequenceLength(source.at(index));
    if (length == 1) {
        return {true, 1, source.from(index), 1};
    }
    if (length == 0 || length > 3 || !source.holds(index, length)) {
        return {false, 0, nullptr, 0};
    }
    const KxSjisEntry* entry = findUtf8(source.from(index), length);
    if (entry == nullptr) {
        return {false, 0, nullptr, 0};
    }
    if (entry->mLead == 0) {
        return {true, length, &entry->mSecond, 1};
    }
    return {true, length, &entry->mLead, 2};
}

template <typename ConvertChar>
s32 convert(const char* sourceText, s32 sourceLength, char* buffer, s32 size, ConvertChar convertChar) {
    Destination destination(buffer, size);
    if (!destination.isUsable()) {
        return -1;
    }
    const Source source(sourceText, sourceLength);
    s32 index = 0;
    while (!source.atEnd(index) && !destination.isFull()) {
        const Converted converted = convertChar(source, index);
        if (!converted.mValid || !destination.fits(converted.mCount)) {
            return destination.fail();
        }
        destination.put(converted.mBytes, converted.mCount);
        index += converted.mSourceBytes;
    }
    return destination.finish();
}

// Bytes inside double-byte characters, or -1 when the text is not Shift-JIS.
s32 sjisDoubleByteCount(const u8* bytes, s32 length) {
    s32 count = 0;
    for (s32 i = 0; i < length; ++i) {
        const u8 byte = bytes[i];
        if (byte < 0x80 || isHalfWidthKatakana(byte)) {
            continue;
        }
        if (i + 1 >= length || !isAcceptedPair(byte, bytes[i + 1])) {
            return -1;
        }
        count += 2;
        ++i;
    }
    return count;
}

// Bytes of all UTF-8 sequences after an optional mark, or -1 when invalid.
s32 utf8ByteCount(const u8* bytes, s32 length) {
    s32 i = 0;
    if (length >= 3 && std::memcmp(bytes, kBom, 3) == 0) {
        i = 3;
    }
    s32 count = 0;
    while (i < length) {
        const s32 sequence = kxUtf8SequenceLength(bytes[i]);
        if (sequence == 0 || i + sequence > length) {
            return -1;
        }
        for (s32 k = 1; k < sequence; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) {
                return -1;
            }
        }
        count += sequence;
        i += sequence;
    }
    return count;
}

// A character cut short by the NUL is neither counted nor stepped over.
bool isCutShort(const u8* character, u32 length) {
    for (u32 i = 1; i < length; ++i) {
        if (character[i] == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool kxIsSjisLeadByte(u8 byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool kxIsSjisTrailByte(u8 byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

s32 kxDetectEncoding(const char* text, s32 length) {
    if (length < 0) {
        length = s32(std::strlen(text));
    }
    if (kxIsAscii(text, length)) {
        return KX_TEXT_ASCII;
    }
    const u8* bytes = reinterpret_cast<const u8*>(text);
    const s32 sjisBytes = sjisDoubleByteCount(bytes, length);
    const s32 utf8Bytes = utf8ByteCount(bytes, length);
    if (utf8Bytes < 0) {
        return sjisBytes >= 0 ? KX_TEXT_SJIS : KX_TEXT_INVALID;
    }
    if (sjisBytes >= 0 && utf8Bytes < sjisBytes) {
        return KX_TEXT_SJIS;
    }
    const bool hasBom = length >= 3 && std::memcmp(bytes, kBom, 3) == 0;
    return hasBom ? KX_TEXT_UTF8_BOM : KX_TEXT_UTF8;
}

s32 kxSjisToUtf8(const char* source, s32 sourceLength, char* destination, s32 destinationSize) {
    return convert(source, sourceLength, destination, destinationSize, convertSjisChar);
}

s32 kxUtf8ToSjis(const char* source, s32 sourceLength, char* destination, s32 destinationSize) {
    return convert(source, sourceLength, destination, destinationSize, convertUtf8Char);
}

bool kxIsAscii(const char* text, s32 length) {
    const u8* bytes = reinterpret_cast<const u8*>(text);
    for (s32 i = 0; (length < 0 || i < length) && bytes[i] != 0; ++i) {
        if (bytes[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

bool kxIsSjisDoubleByte(const char* text) {
    const u8* bytes = reinterpret_cast<const u8*>(text);
    return kxIsSjisLeadByte(bytes[0]) && kxIsSjisTrailByte(bytes[1]);
}

s32 kxUtf8SequenceLength(u8 byte) {
    if (byte < 0x80) return 1;
    if (byte < 0xC0) return 0;
    if (byte < 0xE0) return 2;
    if (byte < 0xF0) return 3;
    if (byte < 0xF8) return 4;
    if (byte < 0xFC) return 5;
    if (byte < 0xFE) return 6;
    return 0;
}

u32 kxUtf8CountChars(const char* text, u32 byteLimit, u32* usedBytes) {
    const u8* bytes = reinterpret_cast<const u8*>(text);
    u32 chars = 0;
    u32 total = 0;
    while (bytes[total] != 0) {
        const u8 lead = bytes[total];
        const u32 length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead <= 0xF7 ? 4 : lead < 0xFC ? 5 : 6;
        if (total + length > byteLimit) {
            break;
        }
        if (isCutShort(bytes + total, length)) {
            break;
        }
        total += length;
        ++chars;
    }
    if (usedBytes != nullptr) {
        *usedBytes = total;
    }
    return chars;
}
