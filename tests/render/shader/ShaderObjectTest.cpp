// A string value is text only where the loader turned it into a pointer:
// string records of classes 2 to 4, two words an element at the least, at
// the record's member offset.
#include <gtest/gtest.h>

#include "render/shader/ShaderObject.h"

namespace {

using nShader::Variable;

Variable stringRecord(u32 classCode, u32 sizeWords, u32 elements, u32 memberOffset, void* value) {
    Variable record{};
    record.mClassWord = classCode << 19 | sizeWords << 22;
    record.mTypeWord = nShader::BASE_TYPE_STRING | elements << 20;
    record.mMemberWord = memberOffset << 8;
    record.mpValue = value;
    return record;
}

TEST(ShaderVariableTest, OnlyConvertedStringRecordsGiveText) {
    const char* const text = "L = R";
    // The first string at offset 0, a second past it: the bytes of a value
    // the loader never converted read 0x1C.
    const char* converted[2] = {text, text};
    uintptr_t raw[2] = {0x1C, 0x1C};
    struct Case {
        const char* what;
        Variable record;
        const char* expected;
    };
    const Case cases[] = {
        {"class 2, one string", stringRecord(2, 2, 1, 0, converted), text},
        {"class 4, two strings", stringRecord(4, 4, 1, 0, converted), text},
        {"class 3 at member offset 2", stringRecord(3, 2, 1, 2, converted), text},
        {"class 1", stringRecord(1, 2, 1, 0, raw), nullptr},
        {"class 5", stringRecord(5, 2, 1, 0, raw), nullptr},
        {"one word an element", stringRecord(2, 1, 1, 0, raw), nullptr},
        {"no elements", stringRecord(2, 2, 0, 0, converted), nullptr},
        {"no value", stringRecord(2, 2, 1, 0, nullptr), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.record.getStringValue(), c.expected) << c.what;
}

}  // namespace
