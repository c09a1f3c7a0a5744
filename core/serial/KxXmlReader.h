#pragma once
// Event-driven XML parser: reads a stream byte by byte and hands elements,
// attributes, text and the end of the document to a KxXmlHandler. In mode 2
// attribute names and values written in UTF-8 arrive in Shift-JIS, in mode 1
// Shift-JIS ones arrive in UTF-8; any other mode converts nothing. Conversion
// is decided per string, so ASCII and text already in the target encoding
// pass unchanged.
//
// It reads what the engine's writer produces and a little more: double-quoted
// attributes with the predefined entities and character references up to
// 0xFF, comments, processing instructions; document types and CDATA are
// skipped to their first ">". Malformed input fails with "Unknown error.".
#include "platform/types.h"

class KxStream;
class KxXmlHandler;

class KxXmlReader {
public:
    enum Mode : s32 {
        KX_XML_READ_BYTES = 0,
        KX_XML_READ_UTF8 = 1,
        KX_XML_READ_SJIS = 2,
    };
    // A start tag with more attributes fails the parse.
    static constexpr u32 kMaxAttributes = 512;
    static constexpr u32 kReadSize = 4096;
    // Element text is handed over in pieces of at most this many bytes.
    static constexpr u32 kTextPieceSize = 4095;

    // The stream is not owned.
    KxXmlReader(KxStream* pStream, s32 mode) : mpStream(pStream), mMode(mode) {}
    virtual ~KxXmlReader() = default;
    KxXmlReader(const KxXmlReader&) = delete;
    KxXmlReader& operator=(const KxXmlReader&) = delete;

    // Reads the stream to its end; true when it ended without an error. On
    // failure the handler has received error("Unknown error."). A handler that
    // marks itself failed stops the parse the same way.
    virtual bool parse(KxXmlHandler* pHandler);

private:
    KxStream* mpStream;
    s32 mMode;
};
