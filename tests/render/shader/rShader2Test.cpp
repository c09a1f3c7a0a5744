// The shader package resource: conversion in place of a generated package,
// and the refusal of damaged images before anything is converted.
#include "render/shader/rShader2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "render/support/ShaderPackages.h"

namespace {

using namespace nShaderPackage;
using Image = std::vector<uint8_t>;

// Loads a copy of the image into a fresh resource.
struct Loaded {
    explicit Loaded(const Image& image) : mBytes(image), mpResource(kxNew<rShader2>()) {
        KxMemoryStream stream;
        stream.attach(mBytes.data(), static_cast<u32>(mBytes.size()), KxMemoryStream::READABLE);
        mResult = mpResource->load(stream);
    }
    ~Loaded() { kxDelete(mpResource); }
    Image mBytes;
    rShader2* mpResource;
    bool mResult = false;
};

TEST(rShader2Test, AGeneratedPackageIsConvertedInPlace) {
    Image image = writePackage(samplePackage());
    writeU64(image, HEADER_SIZE, 0xDEADBEEFDEADBEEFull);  // slot 0's entry is never read
    Loaded loaded(image);
    ASSERT_TRUE(loaded.mResult);
    const rShader2& r = *loaded.mpResource;
    EXPECT_STREQ(loaded.mpResource->getExtension(), "mfx");
    EXPECT_EQ(r.getAttr(), rShader2::ATTRIBUTES);
    EXPECT_EQ(r.getPackageId(), 0x1234ABCDu);
    ASSERT_EQ(r.getObjectCount(), 16u);
    nShader::Object* const* table = r.getObjectTable();
    EXPECT_EQ(table[15], nullptr);

    const auto* cb = static_cast<const nShader::ConstantBuffer*>(table[1]);
    EXPECT_STREQ(cb->mpName, "CBScene");
    EXPECT_EQ(cb->mpSecond, nullptr);  // a zero offset stays null
    EXPECT_EQ(cb->mSize, 4u);
    const u32* data = static_cast<const u32*>(cb->mpDefault);
    EXPECT_EQ(data[3], 4u);
    EXPECT_STREQ(cb->mpMembers[0].mpName, "gColor");
    EXPECT_EQ(cb->mpMembers[0].mpValue, nullptr);
    EXPECT_EQ(cb->mpAnnotations, nullptr);
    const auto* empty = static_cast<const nShader::ConstantBuffer*>(table[2]);
    EXPECT_NE(empty->mpDefault, nullptr);  // an empty buffer still has a place for its data

    EXPECT_STREQ(table[3]->mpAnnotations[0].getStringValue(), "Albedo");
    const auto* shade = static_cast<const nShader::Function*>(table[4]);
    ASSERT_EQ(shade->getChildCount(), 2u);
    EXPECT_EQ(shade->mpChildren[0], 5u);
    EXPECT_EQ(shade->mpDependencies[0], 5u);
    ASSERT_EQ(shade->mOwn.getMemberCount(), 1u);
    EXPECT_STREQ(shade->mOwn.mpMembers[0].mpName, "ReferenceTarget");
    EXPECT_STREQ(shade->mOwn.mpMembers[0].getStringValue(), "FLight=FAlt");
    // The expression tree: a list of two nodes, each with its children.
    const u8* root = static_cast<const u8*>(shade->mpExpression);
    ASSERT_NE(root, nullptr);
    const u8* const* list = reinterpret_cast<const u8* const*>(root + 8);
    EXPECT_EQ(list[0][0] & 0xF, 5);
    EXPECT_NE(reinterpret_cast<const u8* const*>(list[0] + 0x10)[0], nullptr);
    EXPECT_EQ(list[1][0] & 0xF, 2);

    const auto* technique = static_cast<const nShader::Technique*>(table[10]);
    ASSERT_EQ(technique->getPassCount(), 2u);
    EXPECT_STREQ(technique->getPasses()[0].mpName, "P0");
    EXPECT_EQ(technique->getPasses()[0].mpAnnotations, nullptr);
    EXPECT_STREQ(technique->getPasses()[1].mpAnnotations[0].getStringValue(), "add");
    const auto* layout = static_cast<const nShader::InputLayout*>(table[12]);
    ASSERT_EQ(layout->mElementNum, 2u);
    EXPECT_STREQ(layout->getElements()[1].mpName, "TexCoord");
    const auto* pair = static_cast<const nShader::Struct*>(table[11]);
    EXPECT_STREQ(pair->mpMembers[0].mpName, "mText");
    // The structure value's string field held 0 and stays null.
    const void* const* fields = static_cast<const void* const*>(table[14]->mpAnnotations[0].mpValue);
    EXPECT_EQ(fields[1], nullptr);

    loaded.mpResource->unload();
    EXPECT_EQ(r.getObjectTable(), nullptr);
    EXPECT_EQ(r.getObjectCount(), 0u);
    EXPECT_EQ(r.getImage(), nullptr);
}

uint64_t objectAt(const Image& image, uint32_t slot) { return objectOffset(image, slot); }

void writeU16Field(Image& image, size_t at, uint16_t value) { std::memcpy(image.data() + at, &value, 2); }

TEST(rShader2Test, DamagedImagesAreRefusedBeforeAnythingIsConverted) {
    const Image good = writePackage(samplePackage());
    const uint64_t strings = readU64(good, 16);
    const struct {
        const char* what;
        std::function<void(Image&)> damage;
    } cases[] = {
        {"magic", [](Image& i) { i[0] = 'X'; }},
        {"version", [](Image& i) { writeU32(i, 4, 54 | 36u << 16); }},
        {"second version", [](Image& i) { writeU32(i, 4, 53 | 37u << 16); }},
        {"short header", [](Image& i) { i.resize(20); }},
        {"short file", [&](Image& i) { i.resize(strings - 8); }},
        {"no objects", [](Image& i) { writeU32(i, 12, 0); }},
        {"more than 4096 objects", [](Image& i) { writeU32(i, 12, 4097); }},
        {"table past the end", [&](Image& i) { writeU32(i, 12, static_cast<uint32_t>(i.size() / 8)); }},
        {"string table past the end", [](Image& i) { writeU64(i, 16, i.size()); }},
        {"string table inside the object table", [](Image& i) { writeU64(i, 16, 40); }},
        {"object past the end", [](Image& i) { writeU64(i, HEADER_SIZE + 8, i.size() - 8); }},
        {"unaligned object", [](Image& i) { writeU64(i, HEADER_SIZE + 8, objectAt(i, 1) + 4); }},
        {"object inside the string table", [&](Image& i) { writeU64(i, HEADER_SIZE + 8, strings); }},
        {"two slots, one object", [](Image& i) { writeU64(i, HEADER_SIZE + 15 * 8, objectAt(i, 5)); }},
        {"name past the string table", [&](Image& i) { writeU64(i, objectAt(i, 1), i.size() - strings); }},
        {"text without its end", [](Image& i) { i.back() = 'x'; }},
        {"shared annotations", [](Image& i) { writeU64(i, objectAt(i, 1) + 0x20, readU64(i, objectAt(i, 3) + 0x20)); writeU32(i, objectAt(i, 1) + 0x10, 1u << 22); }},
        {"annotations counted but absent", [](Image& i) { writeU32(i, objectAt(i, 1) + 0x10, 1u << 22); }},
        {"member list past the end", [](Image& i) { writeU16Field(i, objectAt(i, 1) + 0x2a, 0xFFFF); }},
        {"default data past the end", [](Image& i) { writeU16Field(i, objectAt(i, 1) + 0x28, 0xFFFF); }},
        {"sized buffer without data", [](Image& i) { writeU64(i, objectAt(i, 1) + 0x38, 0); }},
        {"value larger than the image", [](Image& i) { const uint64_t a = readU64(i, objectAt(i, 3) + 0x20); writeU32(i, a + 8, readU32(i, a + 8) | 0x3FFu << 22); }},
        {"expression node pointing at itself", [](Image& i) { const uint64_t n = readU64(i, objectAt(i, 4) + 0x48); writeU64(i, n + 8, n); }},
        {"child list past the end", [](Image& i) { writeU32(i, objectAt(i, 4) + 0x2c, 0x1FFu << 10); }},
        {"structure value naming a missing type", [](Image& i) { const uint64_t a = readU64(i, objectAt(i, 14) + 0x20); writeU32(i, a + 0x0c, 15 | 1u << 20); }},
        {"passes past the end", [](Image& i) { writeU16Field(i, objectAt(i, 10) + 0x28, 0xFFFF); }},
        {"elements past the end", [](Image& i) { writeU16Field(i, objectAt(i, 12) + 0x28, 0xFFFF); }},
    };
    for (const auto& c : cases) {
        Image image = good;
        c.damage(image);
        const Image before = image;
        Loaded loaded(image);
        EXPECT_FALSE(loaded.mResult) << c.what;
        EXPECT_EQ(loaded.mpResource->getObjectTable(), nullptr) << c.what;
        // The check converts nothing: the image read is still as it was.
        if (loaded.mpResource->getImage() != nullptr && before.size() >= HEADER_SIZE) {
            EXPECT_EQ(std::memcmp(loaded.mpResource->getImage(), before.data(), before.size()), 0) << c.what;
        }
    }
}

TEST(rShader2Test, DeepMemberRecursionIsRefused) {
    Package package;
    package.count = 2;
    Object object = makeObject(1, KIND_STRUCT, "SDeep");
    Variable leaf;
    leaf.name = "m";
    for (int depth = 0; depth < 40; ++depth) {
        Variable outer;
        outer.name = "m";
        outer.members = {leaf};
        leaf = outer;
    }
    object.structMembers = {leaf};
    package.objects = {object};
    Loaded loaded(writePackage(package));
    EXPECT_FALSE(loaded.mResult);
}

}  // namespace
