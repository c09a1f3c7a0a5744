#include "core/text/KxNumberText.h"

#include "core/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(KxNumberText, FormatsLikePrintfInTheCLocale) {
    EXPECT_STREQ(kxFormatFixed(1.5, 6).c_str(), "1.500000");
    EXPECT_STREQ(kxFormatFixed(-1.0, 6).c_str(), "-1.000000");
    EXPECT_STREQ(kxFormatFixed(1.0, 20).c_str(), "1.00000000000000000000");
    EXPECT_STREQ(kxFormatFixed(0.1f, 20).c_str(), "0.10000000149011611938");
    EXPECT_STREQ(kxFormatFixed(2.5e-7, 6).c_str(), "0.000000");
    EXPECT_EQ(std::string(kxFormatFixed(-std::numeric_limits<f64>::max(), 20).c_str()).size(), 331u);
    EXPECT_STREQ(kxFormatUnsigned(18446744073709551615ull).c_str(), "18446744073709551615");
    EXPECT_STREQ(kxFormatSigned(std::numeric_limits<s64>::min()).c_str(), "-9223372036854775808");
}

TEST(KxNumberText, ParsesLikeTheCRuntime) {
    const struct {
        const char* text;
        s64 value;
    } integers[] = {{"42", 42},   {"  -17x", -17}, {"+5", 5}, {"", 0}, {"abc", 0}, {"\t\n 7", 7},
                    {"99999999999999999999", std::numeric_limits<s64>::max()},
                    {"-9223372036854775808", std::numeric_limits<s64>::min()}};
    for (const auto& entry : integers) {
        EXPECT_EQ(kxParseInteger(entry.text), entry.value) << entry.text;
    }
    EXPECT_EQ(kxParseUnsigned64("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(kxParseUnsigned64(" 12z"), 12u);
    EXPECT_EQ(kxParseUnsigned64("-1"), 18446744073709551615ull);
    EXPECT_EQ(kxParseUnsigned64("99999999999999999999"), 18446744073709551615ull);
    EXPECT_EQ(kxParseUnsigned64("x"), 0u);

    EXPECT_EQ(kxParseReal(" 1.25e2xyz"), 125.0);
    EXPECT_EQ(kxParseReal("-0.5"), -0.5);
    EXPECT_EQ(kxParseReal(""), 0.0);
    EXPECT_TRUE(std::isinf(kxParseReal("1e999")));
}

TEST(KxNumberText, ReadsBoolsFromWordsOrNumbers) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"ON", true},  {"True", true},  {"off", false},  {"FALSE", false}, {"2", true},
                 {"0", false},  {"-1", true},    {"yes", false},  {"", false},      {" on", false},
                 {"4294967296", true}, {"onward", false}};
    for (const auto& entry : cases) {
        EXPECT_EQ(kxParseBool(entry.text), entry.value) << entry.text;
    }
    EXPECT_FALSE(kxParseBool(nullptr));
}

TEST(KxNumberText, IgnoresTheNumericLocale) {
    CommaLocale locale;
    if (!locale.isActive()) {
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    }
    EXPECT_STREQ(kxFormatFixed(1.5, 6).c_str(), "1.500000");
    EXPECT_EQ(kxParseReal("2.75"), 2.75);
    EXPECT_EQ(kxParseReal("2,75"), 2.0);
}
