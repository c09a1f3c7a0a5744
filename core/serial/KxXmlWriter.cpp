#include "core/serial/KxXmlWriter.h"

#include "core/text/KxMultiByteScanner.h"
#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryBlock.h"
#include "core/text/KxTextEncoding.h"

#include <cstring>

namespace {

// Converted chunks: Shift-JIS grows at most threefold in UTF-8, UTF-8 never
// grows in Shift-JIS.
constexpr u32 kUtf8BlockSize = KxXmlWriter::kBufferSize * 6 + 1;
constexpr u32 kSjisBlockSize = KxXmlWriter::kBufferSize + 1;

const char* entityOf(u8 byte) {
    switch (byte) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

} // namespace

KxXmlWriter::KxXmlWriter(KxStream* pStream, s32 mode) : mpStream(pStream), mStack{}, mMode(mode) {}

KxXmlWriter::~KxXmlWriter() { flushBuffer(); }

void KxXmlWriter::flushStream() {
    if (!mpStream->flush()) {
        mFailed = true;
    }
}

void KxXmlWriter::writeDeclaration() {
    mLength = 0;
    mDepth = 0;
    mLeftOutDepth = 0;
    append("<?", 2);
    writeEscaped("xml");
    append(" ", 1);
    writeRaw("version=\"1.0\" encoding=\"utf-8\"");
    append("?>", 2);
    newLine();
}

void KxXmlWriter::beginElement(const char* pName) {
    if (mLeftOutDepth > 0 || mDepth + 1 >= s32(kStackSize)) {
        ++mLeftOutDepth;
        mFailed = true;
        return;
    }
    if (mDepth > 0) {
        Element& parent = mStack[mDepth];
        if (parent.mStartTagOpen) {
            append(">", 1);
            newLine();
            parent.mStartTagOpen = false;
        }
        ++parent.mChildCount;
    }
    writeTabs(mDepth);
    append("<", 1);
    writeEscaped(pName);
    mStack[++mDepth] = {pName, true, 0};
}

void KxXmlWriter::addAttribute(const char* pName, const char* pValue) {
    if (mLeftOutDepth > 0) {
        return;
    }
    append(" ", 1);
    writeEscaped(pName);
    append("=\"", 2);
    writeEscaped(pValue);
    append("\"", 1);
}

void KxXmlWriter::endElement() {
    if (mLeftOutDepth > 0) {
        --mLeftOutDepth;
        return;
    }
    if (mDepth == 0) {
        return;
    }
    const Element& element = mStack[mDepth];
    if (element.mChildCount > 0) {
        writeTabs(mDepth - 1);
        append("</", 2);
        writeEscaped(element.mpName);
        append(">", 1);
        newLine();
    } else if (element.mStartTagOpen) {
        append("/>", 2);
        newLine();
    }
    --mDepth;
}

void KxXmlWriter::finish() {
    flushBuffer();
    mDepth = 0;
    mLeftOutDepth = 0;
}

void KxXmlWriter::writeEscaped(const char* pText) { writeText(pText, true); }

void KxXmlWriter::writeRaw(const char* pText) { writeText(pText, false); }

// In the converting modes the bytes of a multi-byte character go out together,
// so that every flushed chunk holds whole characters and converts on its own.
void KxXmlWriter::writeText(const char* pText, bool escape) {
    const bool scan = mMode != KX_XML_WRITE_BYTES;
    KxMultiByteScanner scanner;
    if (scan) {
        scanner.setText(pText);
    }
    for (s32 i = 0; pText[i] != 0; ++i) {
        const u8 byte = u8(pText[i]);
        if (scan) {
            const bool insideCharacter = !scanner.isComplete();
            scanner.feed(pText, i);
            if (scanner.isLeadByte()) {
                if (mLength + u32(scanner.length()) - 1 >= kFlushThreshold) {
                    flushBuffer();
                }
                appendByte(byte);
                continue;
            }
            if (insideCharacter) {
                appendByte(byte);
                continue;
            }
        }
        if (escape) {
            writeEscapedByte(byte);
        } else {
            appendByte(byte);
        }
    }
}

void KxXmlWriter::writeEscapedByte(u8 byte) {
    static const char kHexDigits[] = "0123456789abcdef";
    if (byte >= 0x01 && byte <= 0x0F) {
        const char reference[] = {'&', '#', 'x', kHexDigits[byte], ';'};
        append(reference, sizeof(reference));
    } else if (byte >= 0x10 && byte <= 0x1F) {
        const char reference[] = {'&', '#', 'x', '1', kHexDigits[byte & 0x0F], ';'};
        append(reference, sizeof(reference));
    } else if (const char* entity = entityOf(byte)) {
        append(entity, u32(std::strlen(entity)));
    } else {
        appendByte(byte);
    }
}

void KxXmlWriter::writeTabs(s32 count) {
    for (s32 i = 0; i < count; ++i) {
        appendByte('\t');
    }
}

void KxXmlWriter::newLine() { append("\r\n", 2); }

void KxXmlWriter::appendByte(u8 byte) {
    const char value = char(byte);
    append(&value, 1);
}

// Every step appends at most a few bytes to a buffer flushed at the
// threshold, so the buffer never fills.
void KxXmlWriter::append(const char* pBytes, u32 count) {
    std::memcpy(mBuffer + mLength, pBytes, count);
    mLength += count;
    if (mLength >= kFlushThreshold) {
        flushBuffer();
    }
}

void KxXmlWriter::flushBuffer() {
    if (mLength == 0) {
        return;
    }
    const s32 kind = mMode == KX_XML_WRITE_BYTES ? KX_TEXT_ASCII : kxDetectEncoding(mBuffer, s32(mLength));
    const bool toUtf8 = mMode == KX_XML_WRITE_UTF8 && kind == KX_TEXT_SJIS;
    const bool toSjis = mMode == KX_XML_WRITE_SJIS && (kind == KX_TEXT_UTF8_BOM || kind == KX_TEXT_UTF8);
    bool written = false;
    if (toUtf8 || toSjis) {
        KxTemporaryBlock block(toUtf8 ? kUtf8BlockSize : kSjisBlockSize);
        if (block.data() != nullptr) {
            const s32 size = toUtf8 ? kxSjisToUtf8(mBuffer, s32(mLength), block.data(), s32(block.size()))
                                    : kxUtf8ToSjis(mBuffer, s32(mLength), block.data(), s32(block.size()));
            if (size > 0) {
                writeToStream(block.data(), u32(size - 1));
                written = true;
            }
        }
    }
    if (!written) {
        writeToStream(mBuffer, mLength);
    }
    mLength = 0;
}

void KxXmlWriter::writeToStream(const char* pBytes, u32 count) {
    if (mpStream->write(pBytes, count) != count) {
        mFailed = true;
    }
}
