#include "core/io/KxClipboardStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/Clipboard.h"

namespace {

constexpr u32 kFormat = 1;

std::string clipboardText(u32 format)
{
    nWin::Clipboard& clipboard = nWin::Clipboard::process();
    if (!clipboard.open(1000))
        return "<busy>";
    u32 length = 0;
    const char* pText = clipboard.get(format, &length);
    std::string text = pText != nullptr ? std::string(pText, length) : "<none>";
    clipboard.close();
    return text;
}

void setClipboardText(u32 format, const std::string& text)
{
    nWin::Clipboard& clipboard = nWin::Clipboard::process();
    ASSERT_TRUE(clipboard.open(1000));
    clipboard.set(format, text.data(), u32(text.size()));
    clipboard.close();
}

} // namespace

TEST(KxClipboardStream, HandsTheWrittenTextOverOnClose)
{
    KxClipboardStream stream;
    ASSERT_TRUE(stream.openForWriting(kFormat, 4));
    EXPECT_TRUE(nWin::Clipboard::process().isOpenHere());
    EXPECT_EQ(stream.write("hello, ", 7), 7u);
    EXPECT_EQ(stream.write("clipboard", 9), 9u);
    EXPECT_EQ(stream.tell(), 16u);
    EXPECT_GT(stream.getSize(), 16u); // room for the terminating zero
    stream.close();
    EXPECT_FALSE(nWin::Clipboard::process().isOpenHere());
    EXPECT_EQ(clipboardText(kFormat), "hello, clipboard");
    EXPECT_FALSE(stream.canWrite());
}

TEST(KxClipboardStream, ReadsTheTextOfItsFormat)
{
    setClipboardText(7, "pasted text");
    KxClipboardStream stream;
    EXPECT_FALSE(stream.openForReading(8));
    EXPECT_FALSE(nWin::Clipboard::process().isOpenHere());

    ASSERT_TRUE(stream.openForReading(7));
    EXPECT_EQ(stream.getSize(), 11u);
    char out[32] = {};
    EXPECT_EQ(stream.read(out, 6), 6u);
    EXPECT_EQ(stream.read(out + 6, 100), 5u);
    EXPECT_STREQ(out, "pasted text");
    EXPECT_EQ(stream.read(out, 1), 0u);
    stream.close();
    EXPECT_FALSE(nWin::Clipboard::process().isOpenHere());
}

TEST(KxClipboardStream, SeeksStayWithinTheText)
{
    setClipboardText(kFormat, "0123456789");
    KxClipboardStream stream;
    ASSERT_TRUE(stream.openForReading(kFormat));
    EXPECT_EQ(stream.seek(-1, KxStream::FROM_END), 10u);
    EXPECT_EQ(stream.seek(5, KxStream::FROM_CURRENT), 10u);
    char c = 0;
    EXPECT_EQ(stream.read(&c, 1), 0u);
    EXPECT_EQ(stream.seek(3, KxStream::FROM_END), 7u);
    EXPECT_EQ(stream.read(&c, 1), 1u);
    EXPECT_EQ(c, '7');
    EXPECT_EQ(stream.seek(20, KxStream::FROM_END), 0u);
    EXPECT_EQ(stream.seek(4, 9), 0u);
    EXPECT_EQ(stream.tell(), 0u);
}

TEST(KxClipboardStream, GrowsItsBufferWhileWriting)
{
    KxClipboardStream stream;
    ASSERT_TRUE(stream.openForWriting(kFormat, 0));
    std::string text(1000, 'w');
    EXPECT_EQ(stream.write(text.data(), 1000), 1000u);
    stream.setSize(5000);
    EXPECT_EQ(stream.getSize(), 5000u);
    stream.seek(2, KxStream::FROM_START);
    EXPECT_EQ(stream.write("ab", 2), 2u);
    stream.close();
    // Only the bytes up to the position go over.
    EXPECT_EQ(clipboardText(kFormat), "wwab");
}

TEST(KxClipboardStream, DoesNothingUnopened)
{
    KxClipboardStream* pStream = kxNew<KxClipboardStream>();
    ASSERT_NE(pStream, nullptr);
    char c = 'x';
    EXPECT_FALSE(pStream->canRead());
    EXPECT_FALSE(pStream->canWrite());
    EXPECT_EQ(pStream->read(&c, 1), 0u);
    EXPECT_EQ(pStream->write(&c, 1), 0u);
    pStream->close();
    delete pStream;
    EXPECT_FALSE(nWin::Clipboard::process().isOpenHere());
}
