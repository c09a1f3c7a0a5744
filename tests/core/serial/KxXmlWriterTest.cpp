#include "core/serial/KxXmlWriter.h"

#include "core/support/RecordingAllocator.h"
#include "core/support/TestStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

std::string writeOneValue(const char* value, s32 mode = KxXmlWriter::KX_XML_WRITE_BYTES) {
    TestSinkStream sink;
    {
        KxXmlWriter writer(&sink, mode);
        writer.writeDeclaration();
        writer.beginElement("e");
        writer.addAttribute("v", value);
        writer.endElement();
        writer.finish();
    }
    return sink.mBytes.substr(kDeclaration.size());
}

} // namespace

TEST(KxXmlWriter, WritesIndentedElementsWithCrLf) {
    TestSinkStream sink;
    KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_UTF8);
    writer.writeDeclaration();
    writer.beginElement("a");
    writer.addAttribute("n", "x<y");
    writer.beginElement("b");
    writer.endElement();
    writer.endElement();
    writer.finish();
    EXPECT_EQ(sink.mBytes, kDeclaration + "<a n=\"x&lt;y\">\r\n\t<b/>\r\n</a>\r\n");
    EXPECT_EQ(writer.depth(), 0);
    EXPECT_FALSE(writer.hasFailed());
}

TEST(KxXmlWriter, EscapesNamesAndValues) {
    EXPECT_EQ(writeOneValue("a\x1F" "b\tc\nd\x01"), "<e v=\"a&#x1f;b&#x9;c&#xa;d&#x1;\"/>\r\n");
    EXPECT_EQ(writeOneValue("\"&'<>"), "<e v=\"&quot;&amp;&apos;&lt;&gt;\"/>\r\n");
    EXPECT_EQ(writeOneValue("\x82\xA0\x7F"), "<e v=\"\x82\xA0\x7F\"/>\r\n");
}

TEST(KxXmlWriter, ConvertsShiftJisToUtf8InMode1) {
    EXPECT_EQ(writeOneValue("\x82\xA0", KxXmlWriter::KX_XML_WRITE_UTF8), "<e v=\"\xE3\x81\x82\"/>\r\n");
    EXPECT_EQ(writeOneValue("\x82\xA0", KxXmlWriter::KX_XML_WRITE_BYTES), "<e v=\"\x82\xA0\"/>\r\n");
    EXPECT_EQ(writeOneValue("\xE3\x81\x82", KxXmlWriter::KX_XML_WRITE_SJIS), "<e v=\"\x82\xA0\"/>\r\n");
    // Text that is no valid Shift-JIS goes out as it is.
    EXPECT_EQ(writeOneValue("\x82", KxXmlWriter::KX_XML_WRITE_UTF8), "<e v=\"\x82\"/>\r\n");

    TestSinkStream sink;
    KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_UTF8);
    writer.writeDeclaration();
    writer.beginElement("\x96\xBC");  // a Shift-JIS element name
    writer.endElement();
    writer.finish();
    EXPECT_EQ(sink.mBytes, kDeclaration + "<\xE5\x90\x8D/>\r\n");
}

TEST(KxXmlWriter, FlushesBeforeACharacterThatWouldBeSplit) {
    // Declaration, "<e" and " v=\"" take 46 bytes; the x's bring the buffer to 3,499.
    const std::string value = std::string(3499 - 46, 'x') + "\x82\xA0";
    TestSinkStream sink;
    {
        KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_UTF8);
        writer.writeDeclaration();
        writer.beginElement("e");
        writer.addAttribute("v", value.c_str());
        writer.endElement();
    }
    ASSERT_EQ(sink.mWrites.size(), 2u);
    EXPECT_EQ(sink.mWrites[0], 3499u);
    EXPECT_EQ(sink.mBytes.substr(3499), "\xE3\x81\x82\"/>\r\n");
}

TEST(KxXmlWriter, WritesLargeDocumentsInChunks) {
    TestSinkStream sink;
    KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_UTF8);
    writer.writeDeclaration();
    writer.beginElement("root");
    // More children than a 16-bit count holds: the end tag must still be written.
    for (int i = 0; i < 70000; ++i) {
        writer.beginElement("c");
        writer.addAttribute("v", "\x82\xA0");
        writer.endElement();
    }
    writer.endElement();
    writer.finish();
    const std::string line = "\t<c v=\"\xE3\x81\x82\"/>\r\n";
    EXPECT_EQ(sink.mBytes.size(), kDeclaration.size() + 8 + 70000 * line.size() + 9);
    EXPECT_EQ(sink.mBytes.substr(sink.mBytes.size() - 9), "</root>\r\n");
    for (size_t i = 0; i + 1 < sink.mWrites.size(); ++i) {
        EXPECT_GE(sink.mWrites[i], 3500u);
    }
    // A chunk cut inside a character would have gone out unconverted.
    EXPECT_EQ(sink.mBytes.find("\x82\xA0"), std::string::npos);
}

TEST(KxXmlWriter, LeavesOutElementsPastTheDeepestLevel) {
    TestSinkStream sink;
    KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_BYTES);
    writer.writeDeclaration();
    for (int i = 0; i < 600; ++i) {
        writer.beginElement("d");
        writer.addAttribute("i", "1");
    }
    EXPECT_EQ(writer.depth(), 511);
    EXPECT_TRUE(writer.hasFailed());
    for (int i = 0; i < 600; ++i) {
        writer.endElement();
    }
    writer.finish();
    EXPECT_EQ(writer.depth(), 0);
    // Every element written is closed once.
    size_t opened = 0;
    size_t closed = 0;
    for (size_t at = 0; (at = sink.mBytes.find("<d", at)) != std::string::npos; ++at) ++opened;
    for (size_t at = 0; (at = sink.mBytes.find("</d>", at)) != std::string::npos; ++at) ++closed;
    EXPECT_EQ(opened, 511u);
    EXPECT_EQ(closed, 510u);  // the innermost one is empty
}

TEST(KxXmlWriter, ReportsAShortStreamWrite) {
    TestSinkStream sink(10);
    KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_BYTES);
    writer.writeDeclaration();
    writer.finish();
    EXPECT_TRUE(writer.hasFailed());
}

TEST(KxXmlWriter, DeclarationDiscardsPendingOutput) {
    TestSinkStream sink;
    KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_BYTES);
    writer.beginElement("lost");
    writer.writeDeclaration();
    writer.beginElement("a");
    writer.endElement();
    writer.finish();
    writer.flushStream();
    EXPECT_EQ(sink.mBytes, kDeclaration + "<a/>\r\n");
    EXPECT_EQ(sink.mFlushes, 1);
}

TEST(KxXmlWriter, WritesUnconvertedWhenNoBlockCanBeHad) {
    cRecordingAllocator temporary;
    temporary.mRefuse = true;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);
    EXPECT_EQ(writeOneValue("\x82\xA0", KxXmlWriter::KX_XML_WRITE_UTF8), "<e v=\"\x82\xA0\"/>\r\n");
    EXPECT_EQ(temporary.mAllocs, 1u);
}
