// The graph patch: component ports, properties and defaults, the pulled
// arithmetic, colour and oscillator values, the list's root and deletions,
// and the "gpt" file: loading what the writer wrote, the refusals, saving
// (the renumbering, the empty patch) and links that name nothing.
#include "fx/screen/rGraphPatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/GraphDrawComponents.h"
#include "fx/screen/GraphValueComponents.h"
#include "texture/GraphPatchWriter.h"

namespace {

using namespace nGraphComponent;
using namespace nTextureFixture;

KxVariable floatValue(f32 f) { return KxVariable::ofFloat(f); }

// Loads bytes into `patch`.
bool loadBytes(rGraphPatch& patch, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return patch.load(stream);
}

// Saves `patch`; empty when the save fails.
std::vector<u8> saveBytes(rGraphPatch& patch) {
    std::vector<u8> out(1 << 14);
    KxMemoryStream stream;
    stream.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE | KxMemoryStream::WRITABLE);
    if (!patch.save(stream)) return {};
    out.resize(stream.tell());
    return out;
}

template <class T>
T* nth(List& list, u32 index) {
    Base* c = list.first();
    for (u32 i = 0; i < index && c != nullptr; ++i) c = c->next();
    return static_cast<T*>(c);
}

TEST(GraphComponentTest, PortsTheirIdsAndNamesInCreationOrder) {
    EXPECT_EQ(portId("mInputColor"), 0x1A30524Bu);
    struct Case {
        const KxDTI* record;
        u32 type;
        std::vector<const char*> ports;
        std::vector<s32> directions;
    };
    const Case cases[] = {
        {&Edge::DTI, 5, {}, {}},
        {&Filter::DTI, 2, {"mInputColor", "mFunction"}, {1, 1}},
        {&Color::DTI, 1, {"mInputR", "mInputG", "mInputB", "mInputA", "mOutput"}, {1, 1, 1, 1, 2}},
        {&Variable::DTI, 4, {"mOutput"}, {2}},
        {&Div::DTI, 3, {"mInputA", "mInputB", "mOutput"}, {1, 1, 2}},
        {&Oscillator::DTI, 4, {"mOutput"}, {2}},
        {&BaseMap::DTI, 6, {"mInFunc", "mOutFunc"}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->getName());
        List list;
        Base* component = list.append(c.record);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->mType, c.type);
        EXPECT_TRUE(component->mEnable);
        u32 i = 0;
        for (Port* p = component->firstPort(); p != nullptr; p = p->mpNext, ++i) {
            ASSERT_LT(i, c.ports.size());
            EXPECT_EQ(p->mId, portId(c.ports[i]));
            EXPECT_STREQ(p->mName.text(), c.ports[i] + 1);
            EXPECT_EQ(p->mDirection, c.directions[i]);
        }
        EXPECT_EQ(i, c.ports.size());
    }
    EXPECT_EQ(List().append(&Base::DTI), nullptr) << "the abstract base";
    EXPECT_EQ(List().append(&rGraphPatch::DTI), nullptr) << "no component class";
}

TEST(GraphComponentTest, PropertyListsAndTheirFlags) {
    struct Case {
        const KxDTI* record;
        const char* own;
        u32 flags;
    };
    const Case cases[] = {{&Filter::DTI, "mColor", 0},          {&Variable::DTI, "mValue", 0},
                          {&Add::DTI, "mValue", 0x10000},       {&Sub::DTI, "mValue", 0x30000},
                          {&Mul::DTI, "mValue", 0x30000},       {&Div::DTI, "mValue", 0x30000},
                          {&Oscillator::DTI, "mOscillator", 0}, {&BaseMap::DTI, "mpBaseMap", 0x800000},
                          {&Edge::DTI, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->getName());
        List owner;
        Base* component = owner.append(c.record);
        KxPropertyList list;
        component->buildPropertyList(list);
        ASSERT_EQ(list.count(), c.own != nullptr ? 4u : 3u);
        EXPECT_STREQ(list.get(0)->mName, "mEnable");
        EXPECT_STREQ(list.get(1)->mName, "mType");
        EXPECT_EQ(list.get(1)->mAttr & 0xFFFF0000u, 0x10000u);
        EXPECT_STREQ(list.get(2)->mName, "mObjectListID");
        if (c.own == nullptr) continue;
        EXPECT_STREQ(list.get(3)->mName, c.own);
        EXPECT_EQ(list.get(3)->mAttr & 0xFFFF0000u, c.flags);
    }
}

TEST(GraphComponentTest, ArithmeticKindsAndTheIntegerEdges) {
    using Op = Arithmetic::Op;
    const s32 minimum = std::numeric_limits<s32>::min();
    struct Case {
        Op op;
        KxVariable a, b, result;
    };
    const Case cases[] = {
        {Op::OP_SUB, KxVariable::ofSigned(5), floatValue(7.9f), KxVariable::ofSigned(-2)},
        {Op::OP_ADD, floatValue(1.5f), KxVariable::ofUnsigned(3), floatValue(4.5f)},
        {Op::OP_ADD, floatValue(1.0f), KxVariable::ofSigned(-3), floatValue(-2.0f)},
        {Op::OP_MUL, floatValue(2.0f), KxVariable::ofUnsigned(0xFFFFFFFFu), floatValue(8589934590.0f)},
        {Op::OP_SUB, KxVariable::ofUnsigned(1), KxVariable::ofUnsigned(2), KxVariable::ofUnsigned(0xFFFFFFFFu)},
        {Op::OP_MUL, KxVariable::ofSigned(0x40000000), KxVariable::ofSigned(4), KxVariable::ofSigned(0)},
        {Op::OP_DIV, KxVariable::ofSigned(-7), KxVariable::ofSigned(2), KxVariable::ofSigned(-3)},
        {Op::OP_DIV, KxVariable::ofUnsigned(0xFFFFFFFEu), KxVariable::ofSigned(-1), KxVariable::ofUnsigned(0)},
        {Op::OP_DIV, KxVariable::ofUnsigned(9), KxVariable::ofUnsigned(0), KxVariable::ofUnsigned(0)},
        {Op::OP_DIV, KxVariable::ofSigned(9), floatValue(0.5f), KxVariable::ofSigned(0)},
        {Op::OP_DIV, KxVariable::ofSigned(minimum), KxVariable::ofSigned(-1), KxVariable::ofSigned(minimum)},
        {Op::OP_ADD, KxVariable{7, 11}, floatValue(1.0f), KxVariable{7, 11}},
    };
    for (const Case& c : cases) {
        const KxVariable r = Arithmetic::apply(c.op, c.a, c.b);
        EXPECT_EQ(r.mKind, c.result.mKind) << int(c.op) << " " << c.a.mBits;
        if (r.mKind == KxVariable::KIND_FLOAT) EXPECT_FLOAT_EQ(r.asFloat(), c.result.asFloat());
        else EXPECT_EQ(r.mBits, c.result.mBits) << int(c.op) << " " << c.a.mBits;
    }
    const KxVariable byZero = Arithmetic::apply(Op::OP_DIV, floatValue(1.0f), floatValue(0.0f));
    EXPECT_EQ(byZero.asFloat(), std::numeric_limits<f32>::infinity()) << "floats divide as IEEE";
}

// A patch built in code: Filter <- Color <- (R: an Add of two variables).
struct BuiltPatch {
    List list;
    Filter* filter = static_cast<Filter*>(list.append(&Filter::DTI));
    Color* color = static_cast<Color*>(list.append(&Color::DTI));
    Add* add = static_cast<Add*>(list.append(&Add::DTI));
    Variable* a = static_cast<Variable*>(list.append(&Variable::DTI));
    Variable* b = static_cast<Variable*>(list.append(&Variable::DTI));

    Edge* join(Base* consumer, const char* input, Base* producer, const char* output) {
        auto* edge = static_cast<Edge*>(list.append(&Edge::DTI));
        EXPECT_TRUE(edge->link(consumer, consumer->findPort(portId(input)), producer, producer->findPort(portId(output))));
        return edge;
    }
};

TEST(GraphComponentTest, ValuesArePulledThroughTheEdges) {
    BuiltPatch p;
    // Unconnected: an Add gives (float, 0), a Div divides by 1.
    p.add->update(1.0f);
    EXPECT_EQ(p.add->mValue, floatValue(0.0f));
    Div* div = static_cast<Div*>(p.list.append(&Div::DTI));
    p.join(div, "mInputA", p.b, "mOutput");
    p.b->mValue = floatValue(6.5f);
    div->update(1.0f);
    EXPECT_EQ(div->mValue, floatValue(6.5f));

    Edge* toFilter = p.join(p.filter, "mInputColor", p.color, "mOutput");
    Edge* toRed = p.join(p.color, "mInputR", p.add, "mOutput");
    p.join(p.add, "mInputA", p.a, "mOutput");
    p.a->mValue = floatValue(300.0f);
    p.color->mColor = 0x80402010u;
    p.filter->update(1.0f);
    EXPECT_EQ(toRed->mValue, floatValue(300.0f));
    EXPECT_EQ(toFilter->mValue, KxVariable::ofUnsigned(0x8040202Cu)) << "300 mod 256 = 44 in red";
    EXPECT_EQ(p.color->mColor, 0x80402010u) << "mColor itself is kept";
    // A disabled producer leaves its edge holding the last value.
    p.a->mValue = floatValue(1.0f);
    p.add->mEnable = false;
    p.filter->update(1.0f);
    EXPECT_EQ(toRed->mValue, floatValue(300.0f));
    // The B input of the Variable joined elsewhere leaves the div's A edge:
    // a port holds one edge, so relinking takes the old one off.
    Edge* moved = p.join(p.add, "mInputB", p.b, "mOutput");
    EXPECT_EQ(p.b->findPort(portId("mOutput"))->mpEdge, moved);
    EXPECT_EQ(div->findPort(portId("mInputA"))->mpEdge, nullptr);
}

TEST(GraphComponentTest, OneShotOscillatorStopsAfterOnePeriod) {
    List list;
    auto* osc = static_cast<Oscillator*>(list.append(&Oscillator::DTI));
    auto* add = static_cast<Add*>(list.append(&Add::DTI));
    auto* edge = static_cast<Edge*>(list.append(&Edge::DTI));
    ASSERT_TRUE(edge->link(add, add->findPort(portId("mInputA")), osc, osc->findPort(portId("mOutput"))));
    EXPECT_EQ(osc->mOscillator.mKind, KxOscillator::KIND_SINE);
    EXPECT_EQ(osc->mOscillator.mPeriodBase, 60.0f);
    osc->mOscillator.mTriggerMode = 1;
    for (u32 i = 0; i < 15; ++i) add->update(1.0f);
    EXPECT_NEAR(edge->mValue.asFloat(), 1.0f, 0.01f) << "a quarter of the sine";
    for (u32 i = 15; i < 60; ++i) add->update(1.0f);
    EXPECT_NE(osc->mOscillator.mFinished, 0);
    const KxVariable held = edge->mValue;
    for (u32 i = 0; i < 30; ++i) add->update(1.0f);
    EXPECT_EQ(edge->mValue, held) << "the ended wave holds its value";
    EXPECT_EQ(osc->mOscillator.mTime, 0.0f);
    osc->mOscillator.mEnable = 0;
    osc->mOscillator.mDefaultValue = 0.25f;
    add->update(1.0f);
    EXPECT_EQ(edge->mValue, floatValue(0.25f)) << "a disabled wave gives its default value";
}

TEST(GraphComponentTest, RootAndDeletions) {
    BuiltPatch p;
    Filter* second = static_cast<Filter*>(p.list.append(&Filter::DTI));
    EXPECT_EQ(p.list.root(), p.filter);
    Edge* edge = p.join(p.filter, "mInputColor", p.color, "mOutput");
    p.join(second, "mInputColor", p.add, "mOutput");
    EXPECT_EQ(p.list.count(), 8u);
    // Deleting the root deletes its edge and makes the next Filter the root.
    kxDelete(p.filter);
    EXPECT_EQ(p.list.root(), second);
    EXPECT_EQ(p.list.count(), 6u);
    EXPECT_EQ(p.color->findPort(portId("mOutput"))->mpEdge, nullptr);
    for (Base* c = p.list.first(); c != nullptr; c = c->next()) EXPECT_NE(c, edge);
    kxDelete(second);
    EXPECT_EQ(p.list.root(), nullptr);
    p.list.clear();
    EXPECT_EQ(p.list.count(), 0u);
    EXPECT_EQ(p.list.first(), nullptr);
    EXPECT_EQ(p.list.last(), nullptr);
}

TEST(GraphComponentTest, ACycleEndsEveryUpdate) {
    List list;
    auto* sub = static_cast<Sub*>(list.append(&Sub::DTI));
    auto* mul = static_cast<Mul*>(list.append(&Mul::DTI));
    auto* ab = static_cast<Edge*>(list.append(&Edge::DTI));
    auto* ba = static_cast<Edge*>(list.append(&Edge::DTI));
    ASSERT_TRUE(ab->link(sub, sub->findPort(portId("mInputA")), mul, mul->findPort(portId("mOutput"))));
    ASSERT_TRUE(ba->link(mul, mul->findPort(portId("mInputA")), sub, sub->findPort(portId("mOutput"))));
    // The edge met again mid-update holds (unsigned, 0), the kind both take.
    sub->update(1.0f);
    ab->update(1.0f);
    EXPECT_EQ(sub->mValue, KxVariable::ofUnsigned(0));
    EXPECT_EQ(mul->mValue, KxVariable::ofUnsigned(0));
}

// ---- The file ----

GraphPatch colourPatch() {
    GraphPatch patch;
    addGraphComponent(patch, "Filter", 1);
    addGraphComponent(patch, "Color", 2, graphColor(0xFF0080FFu));
    addGraphComponent(patch, "Variable", 3, graphFloat(300.0f));
    GraphOscillator wave;
    wave.waveform = 1;
    wave.amplitude = 2.0f;
    wave.envMode = 1;
    addGraphComponent(patch, "Oscillator", 4, graphOscillator(wave));
    addGraphComponent(patch, "Add", 5, graphVariable(1, 9));
    addGraphEdge(patch, 6, {1, "mInputColor", 2, "mOutput"});
    addGraphEdge(patch, 7, {2, "mInputR", 3, "mOutput"});
    return patch;
}

TEST(GraphPatchFileTest, LoadsWhatTheWriterWroteAndSavesItBack) {
    const std::vector<u8> bytes = writeGraphPatch(colourPatch());
    rGraphPatch patch;
    EXPECT_EQ(patch.getAttr(), 0x16u);
    EXPECT_STREQ(patch.getExtension(), "gpt");
    ASSERT_TRUE(loadBytes(patch, bytes));
    List& list = patch.components();
    ASSERT_EQ(list.count(), 7u);
    EXPECT_EQ(list.root(), list.first());
    EXPECT_EQ(nth<Color>(list, 1)->mColor, 0xFF0080FFu);
    EXPECT_EQ(nth<Variable>(list, 2)->mValue, floatValue(300.0f));
    const KxOscillator& o = nth<Oscillator>(list, 3)->mOscillator;
    EXPECT_EQ(o.mKind, 1);
    EXPECT_EQ(o.mpWave, &kxOscillatorSquare) << "the routine its waveform selects";
    EXPECT_EQ(o.mAmplitude, 2.0f);
    EXPECT_EQ(o.mEnvMode, 1);
    EXPECT_EQ(nth<Add>(list, 4)->mValue, KxVariable::ofSigned(9));
    Edge* edge = nth<Edge>(list, 6);
    EXPECT_EQ(edge->getConsumer(), nth<Color>(list, 1));
    EXPECT_EQ(edge->getProducerPort(), nth<Variable>(list, 2)->findPort(portId("mOutput")));
    list.root()->update(1.0f);
    EXPECT_EQ(nth<Edge>(list, 5)->mValue, KxVariable::ofUnsigned(0xFF00802Cu));
    EXPECT_EQ(saveBytes(patch), bytes) << "ids in order and zeros elsewhere save back byte for byte";
}

TEST(GraphPatchFileTest, SavingRenumbersAndRefusesTheEmptyPatch) {
    GraphPatch shuffled = colourPatch();
    const u32 ids[] = {40, 9, 31, 2, 77, 5, 12};
    for (u32 i = 0; i < 7; ++i) shuffled.components[i].listId = ids[i];
    shuffled.links = {{40, "mInputColor", 9, "mOutput"}, {9, "mInputR", 31, "mOutput"}};
    rGraphPatch patch;
    ASSERT_TRUE(loadBytes(patch, writeGraphPatch(shuffled)));
    EXPECT_EQ(nth<Edge>(patch.components(), 5)->getConsumer(), patch.components().root());
    const std::vector<u8> saved = saveBytes(patch);
    EXPECT_EQ(saved, writeGraphPatch(colourPatch()));
    // N = 0 loads as the empty patch; it does not save.
    rGraphPatch empty;
    ASSERT_TRUE(loadBytes(empty, writeGraphPatch(GraphPatch{})));
    EXPECT_EQ(empty.components().count(), 0u);
    EXPECT_EQ(empty.getRoot(), nullptr);
    EXPECT_TRUE(saveBytes(empty).empty());
    EXPECT_TRUE(empty.createEmpty());
}

TEST(GraphPatchFileTest, RefusedFiles) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    const std::vector<u8> good = writeGraphPatch(colourPatch());
    cases.push_back({"short header", std::vector<u8>(good.begin(), good.begin() + 15)});
    GraphPatch p = colourPatch();
    p.magic = 0x00545048;
    cases.push_back({"magic", writeGraphPatch(p)});
    p = colourPatch();
    p.version = 0x00090429;
    cases.push_back({"version", writeGraphPatch(p)});
    p = colourPatch();
    p.components[3].classId = 0x12345678;
    cases.push_back({"no class", writeGraphPatch(p)});
    p = colourPatch();
    p.components[3].classId = Base::DTI.getId();
    cases.push_back({"abstract base", writeGraphPatch(p)});
    p = colourPatch();
    p.components[3].classId = rGraphPatch::DTI.getId();
    cases.push_back({"not a component", writeGraphPatch(p)});
    p = colourPatch();
    p.componentCount = 8;
    p.links.clear();
    cases.push_back({"count past the records", writeGraphPatch(p)});
    cases.push_back({"record cut off", std::vector<u8>(good.begin(), good.begin() + 16 + 4 + 152 + 4 + 100)});
    for (const s32 waveform : {5, -1, 1000}) {
        p = colourPatch();
        GraphOscillator wave;
        wave.waveform = waveform;
        p.components[3].value = graphOscillator(wave);
        cases.push_back({"waveform", writeGraphPatch(p)});
    }
    for (const Case& c : cases) {
        rGraphPatch patch;
        EXPECT_FALSE(loadBytes(patch, c.bytes)) << c.what;
    }
    // An empty stream keeps what was loaded.
    rGraphPatch patch;
    ASSERT_TRUE(loadBytes(patch, good));
    EXPECT_FALSE(loadBytes(patch, {}));
    EXPECT_EQ(patch.components().count(), 7u);
}

TEST(GraphPatchFileTest, LinksThatNameNothingLeaveTheEdgeUnlinked) {
    struct Case {
        const char* what;
        GraphLink link;
    };
    const Case cases[] = {
        {"no consumer", {99, "mInputColor", 2, "mOutput"}},
        {"no producer", {1, "mInputColor", 0, "mOutput"}},
        {"no such input", {1, "mInputG", 2, "mOutput"}},
        {"an input as the producer", {1, "mInputColor", 2, "mInputR"}},
        {"an output as the consumer", {2, "mOutput", 2, "mOutput"}},
    };
    for (const Case& c : cases) {
        GraphPatch file;
        addGraphComponent(file, "Filter", 1);
        addGraphComponent(file, "Color", 2, graphColor(0xFF00FF00u));
        addGraphEdge(file, 3, c.link);
        rGraphPatch patch;
        ASSERT_TRUE(loadBytes(patch, writeGraphPatch(file))) << c.what;
        const Edge* edge = nth<Edge>(patch.components(), 2);
        EXPECT_EQ(edge->getProducer(), nullptr) << c.what;
        for (Base* comp = patch.components().first(); comp != nullptr; comp = comp->next()) {
            for (Port* port = comp->firstPort(); port != nullptr; port = port->mpNext) EXPECT_EQ(port->mpEdge, nullptr);
        }
        // Saved, it is a link of zeros.
        const std::vector<u8> saved = saveBytes(patch);
        ASSERT_GE(saved.size(), 16u);
        EXPECT_EQ(std::vector<u8>(saved.end() - 16, saved.end()), std::vector<u8>(16, 0)) << c.what;
    }
    // Fewer link records than edges: the rest stay unlinked.
    GraphPatch file = colourPatch();
    file.links.pop_back();
    rGraphPatch patch;
    ASSERT_TRUE(loadBytes(patch, writeGraphPatch(file)));
    EXPECT_NE(nth<Edge>(patch.components(), 5)->getProducer(), nullptr);
    EXPECT_EQ(nth<Edge>(patch.components(), 6)->getProducer(), nullptr);
}

TEST(GraphPatchFileTest, ACyclicFileLoadsAndUpdatesToAnEnd) {
    // A port holds one edge, so no cycle lies upstream of the root; the Div
    // feeding its own A (taking its output off the Filter's edge) is one the
    // graph's other components may still update.
    GraphPatch file;
    addGraphComponent(file, "Filter", 1);
    addGraphComponent(file, "Div", 2);
    addGraphComponent(file, "Variable", 3, graphVariable(1, 0));
    addGraphEdge(file, 4, {1, "mInputColor", 2, "mOutput"});
    addGraphEdge(file, 5, {2, "mInputA", 2, "mOutput"});
    addGraphEdge(file, 6, {2, "mInputB", 3, "mOutput"});
    rGraphPatch patch;
    ASSERT_TRUE(loadBytes(patch, writeGraphPatch(file)));
    EXPECT_EQ(nth<Edge>(patch.components(), 3)->getProducer(), nullptr);
    patch.getRoot()->update(1.0f);
    auto* div = nth<Div>(patch.components(), 1);
    div->update(1.0f);
    // Its A is met again mid-update and holds (unsigned, 0): divided by the
    // signed zero it gives 0.
    EXPECT_EQ(div->mValue, KxVariable::ofUnsigned(0));
}

}  // namespace
