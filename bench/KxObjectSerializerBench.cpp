// Writing and reading object files: a generated graph of small objects of
// mixed property types (numbers, flags, vectors, fixed arrays, short texts,
// references to other objects), in the binary and the XML form, against
// memcpy of the same bytes in the same run. Compare bytes per second of
// BM_ReadBinary and BM_ReadXml (which create every object) with BM_Memcpy
// of the same form; the InPlace reads fill the existing graph instead.
//
// BM_WriteBinary and BM_WriteXml run at 5,000, 10,000 and 20,000 objects:
// with linear work the time per run doubles with each step.
//
// BM_KxStringShort and BM_StdStringShort build and drop a 9-character text
// (after the first round the thread's string buffer cache serves the buffer).
//
// The heaps are set up as the application sets them up (the string heap
// locks around every operation), before the first string exists.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/object/KxObject.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/text/KxString.h"
#include "registry/KxCoreStartup.h"

namespace nSerialBench {

// Numbers, a flag, a position, four counters, a name and a reference to
// another item (written as a reference, so the target gets an id in XML).
class cItem : public KxObject {
    KX_DECLARE_CLASS(nSerialBench::cItem)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "id", KX_PROP_TYPE_U32, &mId));
        list.add(KxProperty::field(this, "scale", KX_PROP_TYPE_F32, &mScale));
        list.add(KxProperty::field(this, "visible", KX_PROP_TYPE_BOOL, &mVisible));
        list.add(KxProperty::field(this, "pos", KX_PROP_TYPE_VECTOR3, &mPos));
        list.add(KxProperty::fieldArray(this, "counts", KX_PROP_TYPE_S32, mCounts, 4));
        list.add(KxProperty::field(this, "name", KX_PROP_TYPE_STRING, &mName));
        list.add(KxProperty::field(this, "color", KX_PROP_TYPE_COLOR, &mColor));
        list.add(KxProperty::field(this, "link", KX_PROP_TYPE_CLASSREF, &mpLink, KX_PROP_REFERENCE));
    }
    u32 mId = 0;
    f32 mScale = 1.0f;
    bool mVisible = true;
    KxVector3 mPos{};
    s32 mCounts[4] = {};
    KxString mName;
    u32 mColor = 0;
    KxObject* mpLink = nullptr;
};

// A second kind: a wide and a narrow number and a label.
class cTag : public KxObject {
    KX_DECLARE_CLASS(nSerialBench::cTag)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "weight", KX_PROP_TYPE_F64, &mWeight));
        list.add(KxProperty::field(this, "level", KX_PROP_TYPE_S16, &mLevel));
        list.add(KxProperty::field(this, "label", KX_PROP_TYPE_STRING, &mLabel));
    }
    f64 mWeight = 0.0;
    s16 mLevel = 0;
    KxString mLabel;
};

// Holds every object of the file in one array.
class cRoot : public KxObject {
    KX_DECLARE_CLASS(nSerialBench::cRoot)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::fieldArray(this, "items", KX_PROP_TYPE_CLASSREF, mItems.data(),
                                        static_cast<u32>(mItems.size())));
    }
    std::vector<KxObject*> mItems;
};

}  // namespace nSerialBench

KX_DEFINE_CLASS(nSerialBench::cItem, KxObject, 0);
KX_DEFINE_CLASS(nSerialBench::cTag, KxObject, 0);
KX_DEFINE_CLASS(nSerialBench::cRoot, KxObject, 0);

namespace {

using nSerialBench::cItem;
using nSerialBench::cRoot;
using nSerialBench::cTag;

constexpr u16 kFileType = 0x4231;
constexpr u32 kFileObjects = 20000;

// Two items to each tag; every third item links to the item 7 places back.
cRoot* makeGraph(u32 count) {
    kxBenchSetUpHeaps();
    cRoot* root = kxNew<cRoot>();
    root->mItems.resize(count);
    for (u32 i = 0; i < count; ++i) {
        if (i % 3 == 2) {
            cTag* tag = kxNew<cTag>();
            tag->mWeight = i * 0.25;
            tag->mLevel = static_cast<s16>(i % 100);
            tag->mLabel = "tag-label";
            root->mItems[i] = tag;
            continue;
        }
        cItem* item = kxNew<cItem>();
        item->mId = i;
        item->mScale = 0.5f + static_cast<f32>(i % 10);
        item->mVisible = i % 2 == 0;
        item->mPos = KxVector3{static_cast<f32>(i), 1.5f, -2.0f};
        for (s32 c = 0; c < 4; ++c) {
            item->mCounts[c] = static_cast<s32>(i) * c;
        }
        item->mName.format("item%05u", i % 100000);
        item->mColor = 0xFF000000u | i;
        item->mpLink = i >= 7 && i % 3 == 0 ? root->mItems[i - 7] : nullptr;
        root->mItems[i] = item;
    }
    return root;
}

void deleteGraph(cRoot* root) {
    for (KxObject* object : root->mItems) {
        kxDelete(object);
    }
    root->mItems.assign(root->mItems.size(), nullptr);
}

// The graph's objects, kept alive for the whole run.
cRoot* graphOf(u32 count) {
    static cRoot* graphs[3] = {};
    const u32 slot = count == 5000 ? 0 : count == 10000 ? 1 : 2;
    if (graphs[slot] == nullptr) {
        graphs[slot] = makeGraph(count);
    }
    return graphs[slot];
}

std::string streamBytes(const KxMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

bool writeForm(KxMemoryStream& stream, cRoot* root, bool xml) {
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return xml ? serializer.writeXml(&stream, KxObjectSerializer::XML_SCENE_DOCUMENT, root, 0, false)
               : serializer.writeBinary(&stream, kFileType, root, 0, nullptr);
}

const std::string& fileOf(bool xml) {
    static std::string files[2];
    std::string& file = files[xml ? 1 : 0];
    if (file.empty()) {
        KxMemoryStream stream;
        if (writeForm(stream, graphOf(kFileObjects), xml)) {
            file = streamBytes(stream);
        }
    }
    return file;
}

// One read of `file` into `root`, as the reader's caller would do it.
KxObject* readOnce(const std::string& file, bool xml, cRoot* root) {
    KxMemoryStream stream;
    stream.attach(const_cast<char*>(file.data()), static_cast<u32>(file.size()), KxMemoryStream::READABLE);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return xml ? serializer.readXml(&stream, KxObjectSerializer::XML_SCENE_DOCUMENT, root, 0, false)
               : serializer.readBinary(&stream, kFileType, root);
}

void memcpyBaseline(benchmark::State& state, bool xml) {
    const std::string& file = fileOf(xml);
    std::vector<char> target(file.size());
    for (auto _ : state) {
        std::memcpy(target.data(), file.data(), file.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<s64>(state.iterations() * file.size()));
}

// Reads into a root of the right size, creating every object; the objects
// are deleted outside the timing.
void readForm(benchmark::State& state, bool xml) {
    const std::string& file = fileOf(xml);
    if (file.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    cRoot* root = kxNew<cRoot>();
    root->mItems.assign(kFileObjects, nullptr);
    s64 read = 0;
    for (auto _ : state) {
        KxObject* result = readOnce(file, xml, root);
        state.PauseTiming();
        read += result == root && root->mItems.back() != nullptr ? 1 : 0;
        deleteGraph(root);
        state.ResumeTiming();
    }
    if (read != state.iterations()) {
        state.SkipWithError("a read failed");
    }
    state.SetBytesProcessed(static_cast<s64>(state.iterations() * file.size()));
    kxDelete(root);
}

// Reads into the graph the file was written from: every object is filled in
// place, none is created, so this is the decoding alone (texts still take
// their buffers).
void readInPlace(benchmark::State& state, bool xml) {
    const std::string& file = fileOf(xml);
    cRoot* root = graphOf(kFileObjects);
    s64 read = 0;
    for (auto _ : state) {
        KxObject* result = readOnce(file, xml, root);
        read += result == root ? 1 : 0;
    }
    if (read != state.iterations()) {
        state.SkipWithError("a read failed");
    }
    state.SetBytesProcessed(static_cast<s64>(state.iterations() * file.size()));
}

void writeObjects(benchmark::State& state, bool xml) {
    cRoot* root = graphOf(static_cast<u32>(state.range(0)));
    u64 bytes = 0;
    for (auto _ : state) {
        KxMemoryStream stream;
        if (!writeForm(stream, root, xml)) {
            state.SkipWithError("write failed");
            break;
        }
        bytes += stream.tell();
    }
    state.SetBytesProcessed(static_cast<s64>(bytes));
    state.counters["objects"] = static_cast<double>(state.range(0));
}

void BM_Memcpy_Binary(benchmark::State& state) { memcpyBaseline(state, false); }
void BM_Memcpy_Xml(benchmark::State& state) { memcpyBaseline(state, true); }
void BM_ReadBinary(benchmark::State& state) { readForm(state, false); }
void BM_ReadXml(benchmark::State& state) { readForm(state, true); }
void BM_ReadBinaryInPlace(benchmark::State& state) { readInPlace(state, false); }
void BM_ReadXmlInPlace(benchmark::State& state) { readInPlace(state, true); }
void BM_WriteBinary(benchmark::State& state) { writeObjects(state, false); }
void BM_WriteXml(benchmark::State& state) { writeObjects(state, true); }

void BM_StdStringShort(benchmark::State& state) {
    const char* text = "item01234";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        std::string made(text);
        benchmark::DoNotOptimize(made.data());
    }
}

void BM_KxStringShort(benchmark::State& state) {
    kxBenchSetUpHeaps();
    // A string heap in use: a live buffer keeps the page from going back to
    // the region at every free.
    static const KxString kept("in use");
    benchmark::DoNotOptimize(kept.buffer());
    const char* text = "item01234";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        KxString made(text);
        benchmark::DoNotOptimize(made.buffer());
    }
}

}  // namespace

BENCHMARK(BM_Memcpy_Binary);
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_Xml);
BENCHMARK(BM_ReadXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXmlInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinary)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXml)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringShort);
BENCHMARK(BM_KxStringShort);
