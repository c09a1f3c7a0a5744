// Sample object files and documents of every value shape, written to disk
// and read back from it. With KX_FUZZ_CORPUS naming a folder they stay there
// (".kfs" files and ".xml" documents), as the seeds of the fuzz targets
// (scripts/fuzz).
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

// One graph that reaches every shape, and roots of the other classes.
struct SampleGraphs {
    cSerTextHandler handler;
    cSerNode root;
    cSerNode second;
    cSerFields fields;
    cSerAccessors accessors;
    cSerCustom custom;
    cSerVersioned versioned;
    cSerNode referenced;
    cSerLeaf leaf;

    static constexpr const char* kNames[] = {"graph", "fields", "accessors", "custom", "versioned", "null"};

    SampleGraphs() {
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
    }
    KxObject* rootAt(size_t i) {
        KxObject* const roots[] = {&root, &fields, &accessors, &custom, &versioned, nullptr};
        return roots[i];
    }
};

// The corpus folder when one is named, else a scratch folder of the test.
std::string sampleFolder(const ScratchDir& scratch) {
    const char* corpus = std::getenv("KX_FUZZ_CORPUS");
    const std::string folder = corpus != nullptr && corpus[0] != '\0' ? corpus : scratch.path();
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(ObjectSerializerCorpus, SampleFilesReadBackFromDisk) {
    SampleGraphs samples;
    ScratchDir scratch;
    const std::string folder = sampleFolder(scratch);
    for (size_t i = 0; i < std::size(SampleGraphs::kNames); ++i) {
        const char* name = SampleGraphs::kNames[i];
        const SerWritten file = serWrite(samples.rootAt(i));
        ASSERT_TRUE(file.ok) << name;
        const std::string path = folder + "/" + name + ".kfs";
        std::ofstream(path, std::ios::binary) << file.bytes;
        const std::string bytes = readFile(path);
        EXPECT_EQ(file.bytes, bytes) << name;
        EXPECT_EQ(samples.rootAt(i) != nullptr, serRead(bytes) != nullptr) << name;
    }
    deleteTrackedObjects();
}

TEST(ObjectSerializerCorpus, SampleDocumentsReadBackFromDisk) {
    SampleGraphs samples;
    ScratchDir scratch;
    const std::string folder = sampleFolder(scratch);
    for (size_t i = 0; i + 1 < std::size(SampleGraphs::kNames); ++i) {
        const char* name = SampleGraphs::kNames[i];
        const SerWritten document = serWriteXml(samples.rootAt(i));
        ASSERT_TRUE(document.ok) << name;
        const std::string path = folder + "/" + name + ".xml";
        std::ofstream(path, std::ios::binary) << document.bytes;
        const std::string text = readFile(path);
        EXPECT_EQ(document.bytes, text) << name;
        const KxObject* read = serReadXml(text);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->getDTI(), samples.rootAt(i)->getDTI()) << name;
    }
    deleteTrackedObjects();
}

}  // namespace
