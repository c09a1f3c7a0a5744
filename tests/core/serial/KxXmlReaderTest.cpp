#include "core/serial/KxXmlReader.h"

#include "core/io/KxMemoryStream.h"
#include "core/serial/KxXmlHandler.h"
#include "core/serial/KxXmlWriter.h"
#include "core/support/RecordingAllocator.h"
#include "core/support/TestStreams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes every event as one line.
class RecordingHandler : public KxXmlHandler {
public:
    void endDocument() override { mLog += "done\n"; }
    void endElement(const char* pName) override { mLog += std::string("end ") + pName + "\n"; }
    void characters(const char* pText, s32 length) override {
        mLog += "text " + std::to_string(length) + " [" + pText + "]\n";
    }
    void processingInstruction(const char* pTarget, const char* pData) override {
        mLog += std::string("pi ") + pTarget + " [" + pData + "]\n";
    }
    void xmlDeclaration() override { mLog += "declaration\n"; }
    void startElement(const char* pName, const KxXmlAttribute* pAttributes, u32 count) override {
        mLog += std::string("start ") + pName;
        for (u32 i = 0; i < count; ++i) {
            mLog += std::string(" ") + pAttributes[i].mpName + "=" + pAttributes[i].mpValue;
        }
        mLog += "\n";
        if (!mFailIn.empty() && mFailIn == pName) {
            setFailed();
        }
    }
    void error(const char* pMessage) override {
        mLog += std::string("error ") + pMessage + "\n";
        KxXmlHandler::error(pMessage);
    }

    std::string mLog;
    std::string mFailIn;
};

struct Parsed {
    bool mResult;
    std::string mLog;
};

Parsed parse(const std::string& document, s32 mode = KxXmlReader::KX_XML_READ_BYTES, u32 chunk = 4096) {
    TestSourceStream source(document, chunk);
    KxXmlReader reader(&source, mode);
    RecordingHandler handler;
    const bool result = reader.parse(&handler);
    return {result, handler.mLog};
}

std::string attributeValue(const std::string& value) {
    const Parsed parsed = parse("<a v=\"" + value + "\"/>");
    if (!parsed.mResult) {
        return "<fail>";
    }
    const size_t start = parsed.mLog.find("v=") + 2;
    return parsed.mLog.substr(start, parsed.mLog.find("\nend a\n") - start);
}

} // namespace

TEST(KxXmlReader, EmptyStreamEndsTheDocument) {
    EXPECT_TRUE(parse("").mResult);
    EXPECT_EQ(parse("").mLog, "done\n");
}

TEST(KxXmlReader, StartsOnlyWithATagOrAByteOrderMark) {
    for (const std::string& document : {std::string("x<a/>"), std::string(" <a/>"), std::string(1, '\0') + "<a/>"}) {
        const Parsed parsed = parse(document);
        EXPECT_FALSE(parsed.mResult);
        EXPECT_EQ(parsed.mLog, "error Unknown error.\n");
    }
    for (const char* document : {"\xEF\xBB\xBF<a/>", "\xFF\xFE<a/>", "\xFE\xFF<a/>", "\xEF<a/>"}) {
        EXPECT_EQ(parse(document).mLog, "start a\nend a\ndone\n");
    }
}

TEST(KxXmlReader, ReadsElementsAndAttributes) {
    const char* document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<root name=\"doc\">\r\n"
        "\t<a x=\"1\" y = \"2\"/>\r\n"
        "\t<b q='1' r=\"2\"></b >\r\n"
        "\t<c v=\"1\"junk w=\"2\" />\r\n"
        "</ root>\r\n";
    EXPECT_EQ(parse(document).mLog,
              "declaration\n"
              "start root name=doc\n"
              "start a x=1 y=2\nend a\n"
              "start b q=2\nend b\n"     // single quotes are not recognised
              "start c v=1 w=2\nend c\n"
              "end root\n"
              "done\n");
    // Values may hold any byte, line breaks and "<" included.
    EXPECT_EQ(attributeValue("a<b\r\nc>"), "a<b\r\nc>");
}

TEST(KxXmlReader, EventsDoNotDependOnHowTheStreamIsCut) {
    const std::string document = "<?xml version=\"1.0\"?><r a=\"&lt;&#65;\"><!-- c --><?p d?>t<e/></r>";
    const Parsed whole = parse(document);
    EXPECT_TRUE(whole.mResult);
    for (u32 chunk : {1u, 2u, 3u, 7u}) {
        EXPECT_EQ(parse(document, KxXmlReader::KX_XML_READ_BYTES, chunk).mLog, whole.mLog) << chunk;
    }
}

TEST(KxXmlReader, DecodesEntitiesInValues) {
    EXPECT_EQ(attributeValue("&lt;&#65;&#x42;&#0x43;&quot;"), "<ABC\"");
    EXPECT_EQ(attributeValue("&amp;&apos;&gt;&#X4a;&#300;&#0;x"), "&'>J,");
    EXPECT_EQ(attributeValue("&lxyz;&ampere;"), "<&");  // only the first letters count
    EXPECT_EQ(attributeValue("&#0X41;&#065;"), "AA");
    for (const char* bad : {"&#1234;", "&#x123;", "&x;", "&ax;", "&#;", "&#x;", "&#a;", "&#1a;"}) {
        EXPECT_EQ(attributeValue(bad), "<fail>") << bad;
    }
}

TEST(KxXmlReader, DeliversElementText) {
    EXPECT_EQ(parse("<a>one &amp; two</a>").mLog, "start a\ntext 14 [one &amp; two]\nend a\ndone\n");
    EXPECT_EQ(parse("<a> </a>").mLog, "start a\nend a\ndone\n");
    EXPECT_EQ(parse("<a>\r\n\t x \t y\n</a>").mLog, "start a\ntext 6 [ x y ]\nend a\ndone\n");
    // Text after a child's end tag is not collected.
    EXPECT_EQ(parse("<a><b/>tail</a>").mLog, "start a\nstart b\nend b\nend a\ndone\n");
}

TEST(KxXmlReader, CutsLongTextAtItsLastSpace) {
    const std::string first(3000, 'a');
    const std::string second(2000, 'b');
    const Parsed parsed = parse("<t>" + first + " " + second + "</t>");
    EXPECT_EQ(parsed.mLog, "start t\ntext 3000 [" + first + "]\ntext 2001 [" + second + "]\nend t\ndone\n");
    const std::string unbroken(5000, 'c');
    EXPECT_EQ(parse("<t>" + unbroken + "</t>").mLog,
              "start t\ntext 4095 [" + unbroken.substr(0, 4095) + "]\ntext 906 [" + unbroken.substr(4095) +
                  "]\nend t\ndone\n");
}

TEST(KxXmlReader, SkipsCommentsDeclarationsAndInstructions) {
    EXPECT_EQ(parse("<!-- a -- b --><a/>").mLog, "start a\nend a\ndone\n");
    EXPECT_EQ(parse("<!-- a - b -><c/> --><a/>").mLog, "start a\nend a\ndone\n");
    // A CDATA section is skipped only up to its first ">".
    EXPECT_EQ(parse("<a><![CDATA[x>y]]><b/></a>").mLog, "start a\nstart b\nend b\nend a\ndone\n");
    EXPECT_EQ(parse("<!DOCTYPE a><a/>").mLog, "start a\nend a\ndone\n");
    EXPECT_EQ(parse("<?target some data?><a/>").mLog, "pi target [some data]\nstart a\nend a\ndone\n");
    EXPECT_EQ(parse("<?t?>").mLog, "pi t []\ndone\n");
    EXPECT_EQ(parse("<?xml version=\"1>\"?><a/>").mLog, "declaration\nstart a\nend a\ndone\n");
}

TEST(KxXmlReader, FailsOnMalformedTags) {
    EXPECT_EQ(parse("<a/ >").mLog, "error Unknown error.\n");
    EXPECT_EQ(parse("<a x=\"1\"/x>").mLog, "error Unknown error.\n");
}

TEST(KxXmlReader, EndOfStreamInsideATagIsNoError) {
    for (const char* document : {"<a", "<a x=\"1", "<a><!-- ", "<a><b>", "<a x=\"&l"}) {
        const Parsed parsed = parse(document);
        EXPECT_TRUE(parsed.mResult) << document;
        EXPECT_EQ(parsed.mLog.substr(parsed.mLog.size() - 5), "done\n") << document;
    }
}

TEST(KxXmlReader, HandlerStopsTheParse) {
    TestSourceStream source("<a><b/><c/></a>");
    KxXmlReader reader(&source, KxXmlReader::KX_XML_READ_BYTES);
    RecordingHandler handler;
    handler.mFailIn = "b";
    EXPECT_FALSE(reader.parse(&handler));
    // The empty element's end comes with its start; the next byte stops the parse.
    EXPECT_EQ(handler.mLog, "start a\nstart b\nend b\nerror Unknown error.\n");

    // Also when the failing event was the document's last byte.
    TestSourceStream last("<b>");
    RecordingHandler lastHandler;
    lastHandler.mFailIn = "b";
    EXPECT_FALSE(KxXmlReader(&last, KxXmlReader::KX_XML_READ_BYTES).parse(&lastHandler));
    EXPECT_EQ(lastHandler.mLog, "start b\nerror Unknown error.\n");
}

TEST(KxXmlReader, ConvertsAttributesByMode) {
    const std::string utf8 = "<\xE5\x90\x8D \xE5\x90\x8D=\"\xE3\x81\x82\" s=\"\x82\xA0\" t=\"abc\"/>";
    // Mode 2: UTF-8 arrives in Shift-JIS, ASCII and Shift-JIS unchanged; the element name stays as read.
    EXPECT_EQ(parse(utf8, KxXmlReader::KX_XML_READ_SJIS).mLog,
              "start \xE5\x90\x8D \x96\xBC=\x82\xA0 s=\x82\xA0 t=abc\nend \xE5\x90\x8D\ndone\n");
    EXPECT_EQ(parse(utf8, KxXmlReader::KX_XML_READ_BYTES).mLog,
              "start \xE5\x90\x8D \xE5\x90\x8D=\xE3\x81\x82 s=\x82\xA0 t=abc\nend \xE5\x90\x8D\ndone\n");
    EXPECT_EQ(parse("<a s=\"\x82\xA0\"/>", KxXmlReader::KX_XML_READ_UTF8).mLog,
              "start a s=\xE3\x81\x82\nend a\ndone\n");
    // A value that converts to nothing valid stays as it was.
    EXPECT_EQ(parse("<a s=\"\xF0\x9F\x98\x80\"/>", KxXmlReader::KX_XML_READ_SJIS).mLog,
              "start a s=\xF0\x9F\x98\x80\nend a\ndone\n");
}

TEST(KxXmlReader, LimitsTheAttributesOfATag) {
    std::string allowed = "<a";
    for (u32 i = 0; i < KxXmlReader::kMaxAttributes; ++i) {
        allowed += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    const Parsed parsed = parse(allowed + "/>");
    EXPECT_TRUE(parsed.mResult);
    EXPECT_NE(parsed.mLog.find(" n511=511\n"), std::string::npos);
    EXPECT_EQ(parse(allowed + " x=\"1\"/>").mLog, "error Unknown error.\n");
}

TEST(KxXmlHandler, FindsAttributesByExactName) {
    const KxXmlAttribute attributes[] = {{"a", "1"}, {"b", "2"}, {"a", "3"}};
    EXPECT_STREQ(KxXmlHandler::findAttribute("a", attributes, 3), "1");
    EXPECT_STREQ(KxXmlHandler::findAttribute("A", attributes, 3), "");
    EXPECT_STREQ(KxXmlHandler::findAttribute("b", attributes, 1), "");
    EXPECT_TRUE(KxXmlHandler::hasAttribute("b", attributes, 3));
    EXPECT_FALSE(KxXmlHandler::hasAttribute("c", attributes, 3));
    KxXmlHandler handler;
    EXPECT_FALSE(handler.hasFailed());
    handler.error("x");
    EXPECT_TRUE(handler.hasFailed());
}

TEST(KxXmlReader, ReturnsEveryBlockItTakes) {
    cRecordingAllocator temporary;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);
    const std::string document =
        "<a \xE5\x90\x8D=\"\xE3\x81\x82\"><b v=\"\xE3\x81\x82\"/>" + std::string(9000, 'x') + "<c v=\"&bad;\"/></a>";
    EXPECT_FALSE(parse(document, KxXmlReader::KX_XML_READ_SJIS).mResult);
    EXPECT_GT(temporary.mAllocs, 3u);
    EXPECT_EQ(temporary.mFrees, temporary.mAllocs);
}

TEST(KxXmlReader, DropsBytesWhenNoMemoryCanBeHad) {
    cRecordingAllocator temporary;
    temporary.mRefuse = true;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);
    const Parsed parsed = parse("<a x=\"\xE3\x81\x82\">text</a>", KxXmlReader::KX_XML_READ_SJIS);
    EXPECT_TRUE(parsed.mResult);
    EXPECT_EQ(parsed.mLog, "start  =\nend \ndone\n");
}

TEST(KxXmlReader, ReadsWhatTheWriterWroteThroughAMemoryStream) {
    KxMemoryStream stream;
    {
        KxXmlWriter writer(&stream, KxXmlWriter::KX_XML_WRITE_UTF8);
        writer.writeDeclaration();
        writer.beginElement("root");
        writer.addAttribute("name", "\x96\xBC\x91\x4F <&> \"q\" \t\x01");
        for (int i = 0; i < 2000; ++i) {
            writer.beginElement("item");
            writer.addAttribute("v", "\x82\xA0\x82\xA2");
            writer.endElement();
        }
        writer.endElement();
        writer.finish();
        EXPECT_FALSE(writer.hasFailed());
    }
    KxMemoryStream source;
    source.attach(stream.getBuffer(), stream.tell(), KxMemoryStream::READABLE);
    KxXmlReader reader(&source, KxXmlReader::KX_XML_READ_SJIS);
    RecordingHandler handler;
    EXPECT_TRUE(reader.parse(&handler));
    std::string expected = "declaration\nstart root name=\x96\xBC\x91\x4F <&> \"q\" \t\x01\n";
    for (int i = 0; i < 2000; ++i) {
        expected += "start item v=\x82\xA0\x82\xA2\nend item\n";
    }
    EXPECT_EQ(handler.mLog, expected + "end root\ndone\n");
}
