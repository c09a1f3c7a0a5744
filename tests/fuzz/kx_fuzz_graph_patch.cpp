// Takes fuzzer bytes as a graph patch ("gpt"): it loads or refuses; an
// accepted one has the count it says, every linked edge joins an input of
// a listed consumer to an output of a listed producer, its graph updates
// without end even where the links form cycles, and it saves and loads
// again to the same counts. Seeds come from the graph patch writer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "fx/screen/rGraphPatch.h"
#include "texture/GraphPatchWriter.h"

using namespace nTextureFixture;

namespace {

void writeSeeds(const std::string& folder) {
    GraphPatch patch;
    addGraphComponent(patch, "Filter", 1);
    addGraphComponent(patch, "Color", 2, graphColor(0xFF0080FFu));
    addGraphComponent(patch, "Add", 3);
    addGraphComponent(patch, "Variable", 4, graphFloat(300.0f));
    addGraphComponent(patch, "Oscillator", 5, graphOscillator({}));
    addGraphComponent(patch, "BaseMap", 6);
    addGraphEdge(patch, 7, {1, "mInputColor", 2, "mOutput"});
    addGraphEdge(patch, 8, {2, "mInputR", 3, "mOutput"});
    addGraphEdge(patch, 9, {3, "mInputA", 4, "mOutput"});
    addGraphEdge(patch, 10, {3, "mInputB", 5, "mOutput"});
    addGraphEdge(patch, 11, {1, "mFunction", 6, "mOutFunc"});
    writeFuzzSeed(folder + "/chain.gpt", writeGraphPatch(patch));
    // Two arithmetic components feeding each other.
    GraphPatch cycle;
    addGraphComponent(cycle, "Filter", 1);
    addGraphComponent(cycle, "Sub", 2);
    addGraphComponent(cycle, "Div", 3);
    addGraphEdge(cycle, 4, {1, "mInputColor", 2, "mOutput"});
    addGraphEdge(cycle, 5, {2, "mInputA", 3, "mOutput"});
    addGraphEdge(cycle, 6, {3, "mInputA", 2, "mOutput"});
    writeFuzzSeed(folder + "/cycle.gpt", writeGraphPatch(cycle));
    writeFuzzSeed(folder + "/empty.gpt", writeGraphPatch(GraphPatch{}));
}

void checkEdges(nGraphComponent::List& list) {
    using namespace nGraphComponent;
    u32 count = 0;
    for (Base* c = list.first(); c != nullptr; c = c->next()) {
        ++count;
        if (c->owner() != &list) abort();
        if (!c->isKindOf(&Edge::DTI)) continue;
        const auto* edge = static_cast<const Edge*>(c);
        if (edge->getProducer() == nullptr) continue;
        if (edge->getConsumerPort()->mpEdge != edge || edge->getProducerPort()->mpEdge != edge) abort();
        if (edge->getConsumerPort()->mDirection != Port::INPUT || edge->getProducerPort()->mDirection != Port::OUTPUT)
            abort();
    }
    if (count != list.count()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rGraphPatch patch;
    const bool loaded = patch.load(stream);
    checkEdges(patch.components());
    if (!loaded) return 0;
    for (u32 frame = 0; frame < 3; ++frame) {
        for (nGraphComponent::Base* c = patch.components().first(); c != nullptr; c = c->next()) c->update(1.0f);
    }
    if (patch.components().count() == 0) return 0;
    std::vector<uint8_t> out(size_t(patch.components().count()) * 300 + 64);
    KxMemoryStream written;
    written.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE | KxMemoryStream::WRITABLE);
    if (!patch.save(written)) abort();
    const u32 length = written.tell();
    KxMemoryStream again;
    again.attach(out.data(), length, KxMemoryStream::READABLE);
    rGraphPatch reread;
    if (!reread.load(again) || reread.components().count() != patch.components().count()) abort();
    checkEdges(reread.components());
    return 0;
}
