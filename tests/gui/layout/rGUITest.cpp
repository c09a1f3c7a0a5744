#include "gui/layout/rGUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "gui/param/GUIParam.h"
#include "gui/support/GUITestClasses.h"
#include "gui/support/LayoutLoad.h"
#include "gui/unit/uGUI.h"
#include "gui/variable/cGUIVariable.h"

namespace {

using namespace nGuiLayoutFixture;

Param keyedTrack(const char* name, u32 instance) {
    Param track = keyedInt(name, {{0, 1}, {10, 11}}, 3);
    track.instanceId = instance;
    return track;
}

// Two animations, an instance tree, every kind of flow record, variables,
// textures, fonts, messages, layouts, resource references, file objects and
// a vertex block.
Layout sampleLayout() {
    Layout layout;
    layout.flags = 3;
    layout.settings = 0x1F;
    layout.width = 640;
    layout.height = 480;
    layout.layoutKey = 0x1122334455667788ull;

    Animation first{10, "anime_a", 1, {{1, 30, "wait"}, {2, 60, "in"}}, {}};
    Object root;
    root.name = "root";
    root.className = "cTestGUIObj";
    root.child = 1;
    root.statics = {floatParam("PosX", 2.5f), intParam("Unknown", 1)};
    root.sets.resize(2);
    root.sets[0].statics = {intParam("Count", 4)};
    root.sets[0].keyed = {keyedFloat("PosX", {{0, 0.0f}, {10, 100.0f}}, 3)};
    root.sets[1].keyed = {keyedVector("Color", {{0, {1, 2, 3, 4}}, {5, {5, 6, 7, 8}}}, 0)};
    root.extra = std::string("\xFF\xFF\xFF\xFF\x01\x00\x00\x00", 8);
    Object standIn;
    standIn.name = "child";
    standIn.className = "cGUIObjNull";
    standIn.statics = {floatParam("PosX", 1.0f)};
    standIn.sets.resize(2);
    first.objects = {root, standIn};
    Animation second{20, "anime_b", 0, {{1, 5, "loop"}}, {}};
    Object unknown;
    unknown.name = "unknown";
    unknown.rawClassId = 0x12345;
    unknown.statics = {intParam("Count", 1)};
    unknown.sets.resize(1);
    second.objects = {unknown};
    layout.animations = {first, second};

    layout.instances = {Instance{1, "parent", "cTestGUIInst", NONE, 1, {intParam("Priority", 7), intParam("Nope", 1)}, {}},
                        Instance{2, "child", "cTestGUIInst", NONE, NONE, {}, {}}};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 3;

    layout.flows = {{1, 2, "start", 0}, {2, 3, "wait", 0},  {3, 4, "branch", 0},
                    {4, 5, "call", 0},  {5, 0, "jump", 0}, {6, 1, "return", 0}};
    layout.states = {State{60, 1, 1, 1, {keyedTrack("Priority", 1)}, {Action{0, 1, 5, "Priority"}}}};
    layout.waits = {{4}};
    layout.branches = {{BranchEntry{1, 5, {Condition{3, 0, 1}}}, BranchEntry{0, NONE, {}}}};
    layout.calls = {Call{NONE, 5}};
    layout.executeTracks = {keyedTrack("Priority", 2)};

    layout.variables = {Variable{1, "count", "cGUIVarInt", 2, 0, 9}, Variable{2, "speed", "cGUIVarFloat", 0, 0, 0}};
    layout.textures = {Texture{1, 0, 256, 128, "tex_jpn\\panel_ps3", "second"}, Texture{2, 1, 64, 64, {}, {}}};
    layout.fonts = {ResourceRecord{1, "font_jpn\\main"}};
    layout.messages = {ResourceRecord{5, "msg_jpn\\title_ps3"}};
    layout.layouts = {ResourceRecord{3, "gui\\other_jpn"}};
    layout.resources = {ResourceReference{"rTexture", "res_ps3"}};
    layout.extras = {std::string("extra text"), std::nullopt};
    // cTestGUIObj's values in list order: PosX, Count, Color, ReadOnly.
    FileObject filed{"cTestGUIObj", 77, {}};
    for (uint32_t word : {3u, static_cast<uint32_t>(-4), 0xAABBCCDDu, 9u}) {
        FileValue value;
        value.word = word;
        filed.values.push_back(value);
    }
    layout.fileObjects = {FileObject{}, filed};
    layout.vertexBlock = std::string(48, '\x01');
    return layout;
}

TEST(rGUITest, AGeneratedLayoutRelocatesAndBindsToItsClasses) {
    ScopedGUI<> gui;
    LoadedLayout loaded(sampleLayout());
    ASSERT_TRUE(loaded.ok);
    ASSERT_TRUE(loaded->isRelocated());
    const nGUI::Header& h = loaded.header();
    EXPECT_EQ(loaded->getWidth(), 640u);
    EXPECT_EQ(loaded->getHeight(), 480u);
    EXPECT_EQ(loaded->getFlags(), 3u);
    EXPECT_EQ(loaded->getBaseZ(), 3u);
    EXPECT_EQ(loaded->getFrameRateMode(), 1u);
    EXPECT_EQ(loaded->getLanguageSettingNo(), 3u);
    EXPECT_EQ(loaded->getLayoutKey(), 0x1122334455667788ull);

    // Finds.
    ASSERT_NE(loaded->findAnimation(20), nullptr);
    EXPECT_STREQ(loaded->findAnimation(10)->mpName, "anime_a");
    EXPECT_EQ(loaded->findAnimation(10)->mpSequences[1].mFrameCount, 60u);
    EXPECT_NE(loaded->findFont(1), nullptr);
    EXPECT_NE(loaded->findMessage(5), nullptr);
    EXPECT_NE(loaded->findReferencedLayout(3), nullptr);
    EXPECT_EQ(loaded->findTexture(2)->mFlags, 1u);
    EXPECT_STREQ(loaded->findTexture(1)->mpSecond, "second");
    EXPECT_EQ(loaded->findTexture(2)->mpPath, nullptr);
    for (u32 id : {0u, 4u, 99u}) {
        EXPECT_EQ(loaded->findAnimation(id), nullptr);
        EXPECT_EQ(loaded->findTexture(id), nullptr);
    }
    EXPECT_STREQ(h.mpExtras[0].mpText, "extra text");
    EXPECT_EQ(h.mpExtras[1].mpText, nullptr);

    // Objects: class records, extra data, and the binding of every set.
    const nGUI::Object& rootObject = h.mpObjects[0];
    EXPECT_EQ(rootObject.mpClass, &cTestGUIObj::DTI);
    EXPECT_EQ(h.mpObjects[2].mpClass, nullptr);
    ASSERT_NE(rootObject.mpExtra, nullptr);
    EXPECT_EQ(static_cast<const u8*>(rootObject.mpExtra)[4], 1);
    EXPECT_EQ(h.mpObjects[1].mpExtra, nullptr);
    EXPECT_NE(rootObject.mpStatic[0].mpProperty, nullptr);
    EXPECT_EQ(rootObject.mpStatic[1].mpProperty, nullptr);  // no such property
    ASSERT_NE(h.mpObjects[1].mpStatic[0].mpProperty, nullptr);  // cGUIObjNull has a PosX
    EXPECT_EQ(h.mpObjects[1].mpStatic[0].mpProperty->mType, KX_PROP_TYPE_F32);
    EXPECT_EQ(h.mpObjects[2].mpStatic[0].mpProperty, nullptr);
    const nGUI::ParamSet& in = rootObject.mpParamSets[1];
    ASSERT_EQ(in.mKeyedCount, 1u);
    EXPECT_EQ(in.mpKeyed[0].mpProperty->mType, KX_PROP_TYPE_COLOR);

    // Applying them changes the object as the records say.
    cTestGUIObj* object = kxNew<cTestGUIObj>();
    nGUI::applyStaticParam(object, &rootObject.mpStatic[0]);
    nGUI::applyStaticParam(object, &rootObject.mpStatic[1]);
    nGUI::applyStaticParam(object, &rootObject.mpParamSets[0].mpStatic[0]);
    EXPECT_EQ(object->PosX, 2.5f);
    EXPECT_EQ(object->Count, 4);
    nGUI::KeyedSlot slot{&rootObject.mpParamSets[0].mpKeyed[0], 0, object};
    nGUI::evaluateKeyedParam(5.0f, 4.0f, &slot, false);
    EXPECT_EQ(object->PosX, 50.0f);
    EXPECT_EQ(slot.mKey, 0u);
    nGUI::KeyedSlot colour{&in.mpKeyed[0], 0, object};
    nGUI::evaluateKeyedParam(7.0f, 6.0f, &colour, false);
    EXPECT_EQ(object->Color, 0x08070605u);
    EXPECT_EQ(colour.mKey, 1u);
    kxDelete(object);

    // Instances.
    const nGUI::Instance& parent = h.mpInstances[0];
    EXPECT_EQ(parent.mpClass, &cTestGUIInst::DTI);
    EXPECT_EQ(parent.mFirstChild, 1u);
    EXPECT_EQ(parent.mpStart[0].mpProperty->mType, KX_PROP_TYPE_U32);
    EXPECT_EQ(parent.mpStart[1].mpProperty, nullptr);
    cTestGUIInst* instance = kxNew<cTestGUIInst>();
    nGUI::applyStaticParam(instance, &parent.mpStart[0]);
    EXPECT_EQ(instance->getPriority(), 7u);
    kxDelete(instance);

    // Flow records by kind.
    const nGUI::FlowRecord* flows = h.mpFlows;
    EXPECT_EQ(h.mpStartFlow, &flows[0]);
    EXPECT_EQ(flows[0].mStateIndex, 0u);
    EXPECT_EQ(flows[1].mpWait->mpEntries[0], &flows[4]);
    EXPECT_EQ(flows[2].mpBranch->mpEntries[0].mpTarget, &flows[5]);
    EXPECT_EQ(flows[2].mpBranch->mpEntries[0].mpConditions[0].mValue, 3);
    EXPECT_EQ(flows[2].mpBranch->mpEntries[1].mpTarget, nullptr);
    EXPECT_EQ(flows[2].mpBranch->mpEntries[1].mpConditions, nullptr);
    EXPECT_EQ(flows[3].mpCall->mpCalled, nullptr);
    EXPECT_EQ(flows[3].mpCall->mpReturn, &flows[5]);
    EXPECT_EQ(flows[4].mpJump, &flows[0]);
    EXPECT_STREQ(flows[5].mpName, "return");
    EXPECT_EQ(h.mpStates[0].mpNext, &flows[1]);
    EXPECT_STREQ(h.mpStates[0].mpActions[0].mpName, "Priority");
    EXPECT_EQ(h.mpKeyed[h.mpStates[0].mFirstTrack].mInstanceId, 1u);
    ASSERT_NE(h.mpExecuteTracks, nullptr);
    EXPECT_EQ(h.mpExecuteTracks->mInstanceId, 2u);
    EXPECT_EQ(h.mpExecuteTracks->mpKeys[1].getFrame(), 10u);

    // Variables, file objects and the vertex block.
    EXPECT_EQ(h.mpVariables[0].mpClass, &cGUIVarInt::DTI);
    EXPECT_EQ(h.mpVariables[1].mpClass, &cGUIVarFloat::DTI);
    EXPECT_STREQ(h.mpVariables[0].mpName, "count");
    EXPECT_EQ(h.mpVariables[0].mMaxInt, 9);
    EXPECT_EQ(loaded->getFileObject(0), nullptr);
    auto* filed = static_cast<cTestGUIObj*>(loaded->findFileObject(77));
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->getDTI(), &cTestGUIObj::DTI);
    EXPECT_EQ(filed->PosX, 3.0f);
    EXPECT_EQ(filed->Count, -4);
    EXPECT_EQ(filed->Color, 0xAABBCCDDu);
    EXPECT_EQ(filed->ReadOnly, 9u);
    EXPECT_EQ(loaded->findFileObject(78), nullptr);
    EXPECT_NE(loaded->getVertexBuffer(), nullptr);

    loaded->releaseData();
    EXPECT_FALSE(loaded->isRelocated());
    EXPECT_EQ(loaded->getHeader(), nullptr);
    EXPECT_EQ(loaded->findFileObject(77), nullptr);
}

TEST(rGUITest, WrongMagicOrVersionKeepsNothing) {
    for (u32 word : {0u, 1u}) {
        Built built = build(sampleLayout());
        built.put32(word * 4, built.get32(word * 4) + 1);
        LoadedLayout loaded(built.bytes);
        EXPECT_FALSE(loaded.ok) << word;
        EXPECT_FALSE(loaded->isRelocated());
        EXPECT_EQ(loaded->getHeader(), nullptr);
        EXPECT_EQ(loaded->getWidth(), 1280u);
    }
    LoadedLayout empty(std::vector<uint8_t>(16, 0));
    EXPECT_FALSE(empty.ok);
}

TEST(rGUITest, AnAbsentTableIsNullWhateverItsCount) {
    ScopedGUI<> gui;
    Layout layout = sampleLayout();
    layout.flows.clear();  // no flow table: a null start record
    layout.states.clear();
    layout.waits.clear();
    layout.branches.clear();
    layout.calls.clear();
    Built built = build(layout);
    built.put32(0x0A8 + 8 * VARIABLE, 0);
    LoadedLayout loaded(built.bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.header().mpVariables, nullptr);
    EXPECT_EQ(loaded.header().mVariableCount, 2u);
    EXPECT_EQ(loaded.header().mpStartFlow, nullptr);
}

TEST(rGUITest, AUnitBuildsNoTreeFromAnAbsentInstanceTableWhateverItsCount) {
    ScopedGUI<> gui;
    Built built = build(sampleLayout());
    built.put32(0x0A8 + 8 * INSTANCE, 0);
    LoadedLayout loaded(built.bytes);
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.header().mpInstances, nullptr);
    ASSERT_EQ(loaded.header().mInstanceCount, 2u);
    uGUI* unit = kxNew<uGUI>();
    unit->setResource(loaded.layout);
    EXPECT_EQ(unit->findInstance(1), nullptr) << "no record is read through the null table";
    kxDelete(unit);
}

TEST(rGUITest, AParameterRecordSharedByObjectsOfTwoClassesIsRefused) {
    ScopedGUI<> gui;
    Built built = build(sampleLayout());
    ASSERT_TRUE(LoadedLayout(built.bytes).ok);
    // The second object (cGUIObjNull) takes the first's (cTestGUIObj) static parameters.
    const uint64_t objects = built.tables[OBJECT];
    built.put32(objects + 56 + 0x20, built.get32(objects + 0x20));
    EXPECT_FALSE(LoadedLayout(built.bytes).ok) << "one setter would be called on an object of another class";
}

// Records every request and finds nothing.
class RecordingResources : public sResource {
public:
    struct Request {
        std::string className, path;
        u32 options;
    };
    cResource* getResource(KxDTI* record, const char* path, u32 options) override {
        mRequests.push_back({record->getName(), path, options});
        return nullptr;
    }
    std::vector<Request> mRequests;
};

TEST(rGUITest, ReferencedPathsAreLocalisedByKindAndLookedUpInTwoSteps) {
    ScopedGUI<> gui;
    gui->setLanguage(1, 0);
    RecordingResources* resources = ::new (kxAllocatorOf(&sResource::DTI)->allocTagged(
        sizeof(RecordingResources), 16, sResource::DTI.getId())) RecordingResources();
    {
        LoadedLayout loaded(sampleLayout());
        ASSERT_TRUE(loaded.ok);
    }
    const u32 find = sResource::OPTION_FIND_ONLY, load = sResource::OPTION_SYNC;
    const std::vector<std::tuple<std::string, std::string, u32>> expected = {
        {"rTexture", "tex_eng\\panel_win", find},  {"rTexture", "tex_jpn\\panel_ps3", load},
        {"rGUIFont", "font_eng\\main", find},      {"rGUIFont", "font_jpn\\main", load},
        {"rGUIMessage", "msg_eng\\title_ps3", find}, {"rGUIMessage", "msg_jpn\\title_ps3", load},
        {"rGUI", "gui\\other_jpn", load},          {"rTexture", "res_ps3", load}};
    ASSERT_EQ(resources->mRequests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(resources->mRequests[i].className, std::get<0>(expected[i])) << i;
        EXPECT_EQ(resources->mRequests[i].path, std::get<1>(expected[i])) << i;
        EXPECT_EQ(resources->mRequests[i].options, std::get<2>(expected[i])) << i;
    }
    kxDelete(resources);
}

TEST(rGUITest, SetTextureSwapsAndMarksSizeChanges) {
    struct Sized {
        cResource* resource;
        f32 width;
        u32 height;
    };
    static std::vector<Sized> sizes;
    rGUI::setTextureSizeQuery([](cResource* texture, f32* width, u32* height) {
        for (const Sized& s : sizes) {
            if (s.resource == texture) {
                *width = s.width;
                *height = s.height;
                return true;
            }
        }
        return false;
    });
    LoadedLayout loaded(sampleLayout());
    ASSERT_TRUE(loaded.ok);
    cResource* same = kxNew<rGUI>();
    cResource* other = kxNew<rGUI>();
    sizes = {{same, 256.0f, 128}, {other, 256.0f, 127}};
    nGUI::Texture* record = loaded->findTexture(1);
    EXPECT_EQ(loaded->setTexture(9, same), nullptr);
    EXPECT_EQ(loaded->setTexture(1, other), nullptr);  // no previous texture: changed
    EXPECT_NE(record->mFlags & nGUI::Texture::SIZE_CHANGED, 0u);
    EXPECT_EQ(loaded->setTexture(1, same), other);
    EXPECT_EQ(record->mFlags & nGUI::Texture::SIZE_CHANGED, 0u);
    EXPECT_EQ(loaded->setTexture(1, other), same);
    EXPECT_NE(record->mFlags & nGUI::Texture::SIZE_CHANGED, 0u);
    EXPECT_EQ(loaded->setTexture(1, nullptr), other);  // only swaps
    EXPECT_NE(record->mFlags & nGUI::Texture::SIZE_CHANGED, 0u);
    rGUI::setTextureSizeQuery(nullptr);
    kxDelete(same);
    kxDelete(other);
}

TEST(rGUITest, DamagedLayoutsFailWithNothingRelocated) {
    ScopedGUI<> gui;
    using Damage = std::function<void(Built&)>;
    auto slot = [](Table table) { return 0x0A8 + 8 * table; };
    struct Case {
        const char* name;
        Damage damage;
    };
    const Case cases[] = {
        {"table past the end", [&](Built& b) { b.put32(slot(OBJECT), static_cast<u32>(b.bytes.size())); }},
        {"table count too large", [](Built& b) { b.put32(0x030, 1000); }},
        {"misaligned table", [&](Built& b) { b.put32(slot(ANIMATION), b.tables[ANIMATION] + 4); }},
        {"overlapping tables", [&](Built& b) { b.put32(slot(SEQUENCE), b.tables[ANIMATION]); }},
        {"object statics past the table", [&](Built& b) { b.put32(b.record(OBJECT, 0, 56) + 0x20, 1000); }},
        {"name past the pool", [&](Built& b) { b.put32(b.record(OBJECT, 0, 56) + 0x10, 0xFFFFF); }},
        {"string without terminator", [&](Built& b) {
             b.put32(slot(STRINGS), static_cast<u32>(b.bytes.size()) - 4);
             b.put32(static_cast<u32>(b.bytes.size()) - 4, 0x41414141);
         }},
        {"jump target out of range", [&](Built& b) { b.put32(b.record(FLOW, 4, 32) + 0x18, 6); }},
        {"jump to none", [&](Built& b) { b.put32(b.record(FLOW, 4, 32) + 0x18, NONE); }},
        {"state index out of range", [&](Built& b) { b.put32(b.record(FLOW, 0, 32) + 0x18, 1); }},
        {"unknown flow kind", [&](Built& b) { b.put32(b.record(FLOW, 5, 32) + 4, 9); }},
        {"wait entries past the list", [&](Built& b) { b.put32(b.record(WAIT, 0, 16), 2); }},
        {"condition past the file", [&](Built& b) { b.put32(b.record(BRANCH_ENTRY, 0, 24) + 4, 0x1000000); }},
        {"call target out of range", [&](Built& b) { b.put32(b.record(CALL, 0, 16) + 8, 6); }},
        {"start flow out of range", [](Built& b) { b.put32(0x0A0, 6); }},
        {"key count past the key table", [&](Built& b) { b.bytes[b.record(KEYED, 0, 40) + 9] = 200; }},
        {"value past the pool", [&](Built& b) { b.put32(b.record(STATIC, 0, 32) + 0x18, 0xFFFFF0); }},
        {"misaligned vector", [&](Built& b) { b.put32(b.record(KEYED, 1, 40) + 0x20, 4); }},
        {"unknown parameter type", [&](Built& b) { b.bytes[b.record(STATIC, 0, 32) + 8] = 21; }},
        {"sibling outside the animation", [&](Built& b) { b.put32(b.record(OBJECT, 0, 56) + 0x08, 2); }},
        {"sets past the table", [&](Built& b) { b.put32(b.record(OBJECT, 1, 56) + 0x28, 4); }},
        {"instance child out of range", [&](Built& b) { b.put32(b.record(INSTANCE, 0, 56) + 0x0C, 2); }},
        {"extra data past the pool", [&](Built& b) { b.put32(b.record(OBJECT, 0, 56) + 0x30, 0xFFFFFF); }},
        {"vertex block past the end", [](Built& b) { b.put32(0x090, 0x100000); }},
        {"execute tracks past the table", [](Built& b) { b.put32(0x08C, 100); }},
        {"file object of no class", [&](Built& b) { b.put32(b.tables[FILE_OBJECT] + 8, 0x7654321); }},
        {"file object count past the file", [&](Built& b) {
             b.put32(b.tables[FILE_OBJECT], classId("cGUIVariable"));  // cannot be made: reading stops
             b.put32(0x078, 0x40000000);
         }},
        {"file object of a system class", [&](Built& b) { b.put32(b.tables[FILE_OBJECT] + 8, classId("sGUI")); }},
        {"file object values past the file", [&](Built& b) {
             b.put32(slot(FILE_OBJECT), static_cast<u32>(b.bytes.size()) - 12);
             b.put32(static_cast<u32>(b.bytes.size()) - 12, 0);
             b.put32(static_cast<u32>(b.bytes.size()) - 4, nGuiLayoutFixture::classId("cTestGUIObj"));
         }},
    };
    for (const Case& c : cases) {
        Built built = build(sampleLayout());
        c.damage(built);
        LoadedLayout loaded(built.bytes);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_FALSE(loaded->isRelocated()) << c.name;
        EXPECT_EQ(loaded->findAnimation(10), nullptr) << c.name;
    }
    // A shared text array of two keyed text parameters would be relocated twice.
    Param text = typedParam("Text", 6);
    text.keys = {{0, 0, {}}, {5, 0, {}}};
    text.texts = {"a", "b"};
    Built built = build(singleObjectLayout("cTestGUIObj", {}, {text, text}));
    EXPECT_TRUE(LoadedLayout(built.bytes).ok);
    built.put32(built.record(KEYED, 1, 40) + 0x20, built.get32(built.record(KEYED, 0, 40) + 0x20));
    EXPECT_FALSE(LoadedLayout(built.bytes).ok);
}

}  // namespace
