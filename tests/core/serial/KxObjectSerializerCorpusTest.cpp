// Sample object files of every value shape, written to disk and read back
// from it. With KX_FUZZ_CORPUS naming a folder they stay there, as the
// corpus of the object reader's fuzz target.
#include "core/serial/KxObjectSerializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/support/SerializerClasses.h"
#include "core/support/SerializerFiles.h"
#include "platform/ScratchDir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ObjectSerializerCorpus, SampleFilesReadBackFromDisk) {
    cSerTextHandler handler;
    cSerNode root;
    cSerNode second;
    cSerFields fields;
    cSerAccessors accessors;
    cSerCustom custom;
    cSerVersioned versioned;
    cSerNode referenced;
    cSerLeaf leaf;
    root.mName = "root";
    root.mValues[1] = 3;
    root.mpNext = &second;
    root.mpRef = &referenced;
    referenced.mpAny = &leaf;
    root.mpAny = &fields;
    second.mpNext = &root;
    second.mpAny = &accessors;
    fields.mProp = KxProperty::field(&second, "value", KX_PROP_TYPE_U32, &second.mValue);
    accessors.resizeItems(3);
    accessors.mpChild = &custom;
    custom.mTexts[0] = "type";
    custom.mTexts[1] = "path";
    versioned.mC = "text";

    const char* const names[] = {"graph", "fields", "accessors", "custom", "versioned", "null"};
    KxObject* const roots[] = {&root, &fields, &accessors, &custom, &versioned, nullptr};
    ScratchDir scratch;
    const char* corpus = std::getenv("KX_FUZZ_CORPUS");
    const std::string folder = corpus != nullptr && corpus[0] != '\0' ? corpus : scratch.path();
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < std::size(roots); ++i) {
        const SerWritten file = serWrite(roots[i]);
        ASSERT_TRUE(file.ok) << names[i];
        const std::string path = folder + "/" + names[i] + ".kfs";
        std::ofstream(path, std::ios::binary) << file.bytes;
        const std::string bytes = readFile(path);
        EXPECT_EQ(file.bytes, bytes) << names[i];
        EXPECT_EQ(roots[i] != nullptr, serRead(bytes) != nullptr) << names[i];
    }
    deleteTrackedObjects();
}

}  // namespace
