#pragma once
// Buffered writer of XML documents made of indented elements with attributes
// (no text content): CR LF line endings, one tab per level, escaped names and
// values. In mode 1 the Shift-JIS text of each buffered chunk is converted to
// UTF-8 as it goes out, in mode 2 UTF-8 text to Shift-JIS; mode 0 writes bytes
// unchanged. Calling order: writeDeclaration, beginElement for the root, its
// addAttribute calls, children by beginElement ... endElement, endElement of
// the root, finish.
#include "platform/types.h"

class KxStream;

class KxXmlWriter {
public:
    enum Mode : s32 {
        KX_XML_WRITE_BYTES = 0,
        KX_XML_WRITE_UTF8 = 1,
        KX_XML_WRITE_SJIS = 2,
    };
    static constexpr u32 kStackSize = 512;  // entry 0 unused: at most 511 open elements
    static constexpr u32 kBufferSize = 4096;
    static constexpr u32 kFlushThreshold = 3500;

    // The stream is not owned.
    KxXmlWriter(KxStream* pStream, s32 mode);
    // Flushes the buffer.
    virtual ~KxXmlWriter();
    KxXmlWriter(const KxXmlWriter&) = delete;
    KxXmlWriter& operator=(const KxXmlWriter&) = delete;

    // Asks the stream to flush what it holds back.
    virtual void flushStream();

    // Starts a document: drops pending output and open elements, writes the declaration.
    void writeDeclaration();
    // The name is not copied: it must live until its element is closed. Past
    // the deepest level the element and everything in it are left out and the
    // writer reports failure.
    void beginElement(const char* pName);
    // Belongs right after its beginElement, before any child.
    void addAttribute(const char* pName, const char* pValue);
    void endElement();
    // Flushes the buffer; no element stays open.
    void finish();

    // True once the stream took fewer bytes than it was given or an element was
    // left out for depth.
    bool hasFailed() const { return mFailed; }
    s32 depth() const { return mDepth; }

private:
    struct Element {
        const char* mpName;
        bool mStartTagOpen;
        u32 mChildCount;
    };

    void writeEscaped(const char* pText);
    void writeRaw(const char* pText);
    void writeText(const char* pText, bool escape);
    void writeEscapedByte(u8 byte);
    void writeTabs(s32 count);
    void newLine();
    void append(const char* pBytes, u32 count);
    void appendByte(u8 byte);
    void flushBuffer();
    void writeToStream(const char* pBytes, u32 count);

    KxStream* mpStream;
    Element mStack[kStackSize];
    s32 mDepth = 0;
    s32 mLeftOutDepth = 0;  // elements begun past the deepest level, not yet ended
    char mBuffer[kBufferSize];
    u32 mLength = 0;
    s32 mMode;
    bool mFailed = false;
};
