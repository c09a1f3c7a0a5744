// The shader system over generated packages: start-up, default values,
// identities and look-ups, the tables it derives, platform names, area
// changes and the fatal start-up failures.
#include "render/scene/SceneLightKeys.h"
#include "render/shader/sShader2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/area/cArea.h"
#include "app/main/KxCallTrace.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/support/FileTestSupport.h"
#include "core/system/KxErrorReporter.h"
#include "platform/ScratchDir.h"
#include "platform/gpu/Resource.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawState.h"
#include "render/shader/ShaderStateCheck.h"
#include "render/shader/rShader2.h"
#include "render/support/HeadlessRender.h"
#include "render/support/ShaderPackages.h"
#include "shader_package/IdentitySolver.h"
#include "render/shader/sZelShader.h"

class aShaderTestArea : public cArea {
    KX_DECLARE_CLASS(aShaderTestArea)

public:
    const char* getAreaName() override { return mpName; }
    const char* mpName = "Title";
};

KX_DEFINE_CLASS(aShaderTestArea, cArea, 0);

namespace {

using namespace nShaderPackage;
using Image = std::vector<uint8_t>;

// A resource manager rooted in a scratch folder, and shader systems made
// over packages written there.
class ShaderFolder {
public:
    ShaderFolder() {
        std::filesystem::create_directories(mDir.host("nativeDX11x64"));
        std::filesystem::create_directories(mDir.host("resource"));
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
    }
    ~ShaderFolder() {
        kxDelete(mpManager);
    }
    void install(const std::string& path, const Image& image) {
        const std::string host = mDir.host("nativeDX11x64/" + path + ".mfx");
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    }
    static sShader2* make(const char* path, bool loadRoot = true) {
        void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
        return ::new (block) sShader2(path, loadRoot);
    }

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
};

struct ShaderDeleter {
    void operator()(sShader2* shader) const { kxDelete(shader); }
};
using ShaderPtr = std::unique_ptr<sShader2, ShaderDeleter>;

class sShader2Test : public ::testing::Test {
protected:
    ShaderPtr start(const Package& package, const char* path = "test\\Package") {
        mFolder.install("test/Package", writePackage(package));
        return ShaderPtr(ShaderFolder::make(path));
    }
    ShaderFolder mFolder;
};

Package withReferenceText(const std::string& text) {
    Package package = samplePackage();
    package.objects[3].ownAnnotations = {Variable::stringAnnotation("ReferenceTarget", text)};
    return package;
}

TEST_F(sShader2Test, StartUpGivesEverySlotItsDefaultValueAndIdentity) {
    ShaderPtr shader = start(samplePackage());
    EXPECT_EQ(sShader2::getInstance(), shader.get());
    EXPECT_EQ(shader->getObjectNum(), 16u);
    EXPECT_EQ(shader->getPackageId(), 0x1234ABCDu);
    const sShader2::Slot* slots = shader->getDefaultSlots();
    const auto* cb = static_cast<const nShader::ConstantBuffer*>(shader->getObject(1));
    EXPECT_EQ(slots[1].mpValue, cb->mpDefault);
    EXPECT_EQ(slots[1].mWord, 0u);
    // Size 0: no device buffer, and the value still points at its data.
    EXPECT_EQ(shader->getConstantBuffer(2), nullptr);
    EXPECT_EQ(slots[2].mpValue, static_cast<const nShader::ConstantBuffer*>(shader->getObject(2))->mpDefault);
    EXPECT_NE(slots[2].mpValue, nullptr);
    EXPECT_EQ(slots[3].mpValue, nullptr);  // a parameter
    EXPECT_EQ(slots[4].mpValue, shader->getObject(4));
    EXPECT_EQ(slots[4].mWord, 4u);
    EXPECT_EQ(slots[10].mpValue, shader->getObject(10));
    EXPECT_EQ(slots[10].mWord, 0u);
    EXPECT_EQ(slots[11].mpValue, shader->getObject(11));
    EXPECT_EQ(slots[0].mpValue, nullptr);
    EXPECT_EQ(slots[15].mpValue, nullptr);
    // States and input layouts: the draw layer's objects from the descriptions.
    const auto* blend = static_cast<const nDraw::BlendState*>(slots[6].mpValue);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->getDTI(), &nDraw::BlendState::DTI);
    EXPECT_EQ(static_cast<const nDraw::Resource*>(slots[7].mpValue)->getDTI(), &nDraw::DepthStencilState::DTI);
    EXPECT_EQ(static_cast<const nDraw::Resource*>(slots[8].mpValue)->getDTI(), &nDraw::RasterizerState::DTI);
    EXPECT_EQ(static_cast<const nDraw::Resource*>(slots[9].mpValue)->getDTI(), &nDraw::SamplerState::DTI);
    const auto* layout = static_cast<const nDraw::InputLayout*>(slots[12].mpValue);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->mElementCount, 2u);
    EXPECT_EQ(layout->mStride, 20u);
    EXPECT_EQ(slots[12].mWord, 0u);

    ASSERT_NE(shader->getDefaultMaterial(), nullptr);
    EXPECT_EQ(shader->getDefaultMaterial()->getTechniqueId(), 0x4af70b74u);
    EXPECT_TRUE(shader->mUseReferenceShader);
    EXPECT_TRUE(shader->mRequestOptimalShader);
    EXPECT_FALSE(shader->getDynamicShaderLoading());
    EXPECT_STREQ(shader->getAreaName(), "");
    EXPECT_EQ(shader->getPackageSlot(0), nullptr);  // no root archive
    EXPECT_EQ(shader->getConflictSIDNum(), 0u);

    // The function's children: functions first, then the others.
    const sShader2::IndexRecord& shade = shader->getObjectIndex()[4];
    EXPECT_EQ(shade.getHash(), nameHash("FShade"));
    ASSERT_EQ(shade.getFunctionChildNum(), 1u);
    ASSERT_EQ(shade.getOtherChildNum(), 1u);
    EXPECT_EQ(shade.mpChildren[0], 5u);
    EXPECT_EQ(shade.mpChildren[1], 3u);
    EXPECT_EQ(shader->getObjectIndex()[5].mpChildren, nullptr);
}

TEST_F(sShader2Test, StateKeysOutsideTheTablesAndOversizedLayoutsGetNoObject) {
    Package package = samplePackage();
    const uint32_t badBlend = 2 | 17u << 9;  // target 0 blends with factor 17
    std::memcpy(package.objects[5].key.data(), &badBlend, 4);
    const uint32_t badCull = 3u << 3;
    std::memcpy(package.objects[7].key.data(), &badCull, 4);
    package.objects[11].elements.assign(17, Element::make("TexCoord", 1, 1, 0));
    package.objects.push_back(makeObject(15, KIND_INPUT_LAYOUT, "VtxLate"));
    package.objects.back().elements = {Element::make("Position", 1, 4, 244)};  // ends at byte 260
    ShaderPtr shader = start(package);
    for (u32 slot : {6u, 8u, 12u, 15u}) EXPECT_EQ(shader->getDefaultSlots()[slot].mpValue, nullptr) << slot;
    EXPECT_NE(shader->getDefaultSlots()[7].mpValue, nullptr);
}

TEST_F(sShader2Test, ObjectsAreFoundByExactNameAndByNameHashWhateverTheirSlotPart) {
    ShaderPtr shader = start(samplePackage());
    const u32 shade = identityOf("FShade", 4);
    EXPECT_EQ(shader->getIdentity(4), shade);
    EXPECT_EQ(shader->findObjectByName("FShade"), shade);
    EXPECT_EQ(shader->findObjectByName("fshade"), 0u);
    EXPECT_EQ(shader->findObjectByName(nullptr), 0u);
    for (u32 slot = 1; slot < 15; ++slot) {
        const u32 identity = shader->getIdentity(slot);
        EXPECT_EQ(shader->findObjectById(identity), identity) << slot;
        EXPECT_EQ(shader->findObjectById((identity & ~0xFFFu) | 0x7AB), identity) << "stale slot part " << slot;
    }
    EXPECT_EQ(shader->findObjectById(nameHash("Unknown") << 12 | 4), 0u);
}

// A name may hash to 0, as the slots without an object do: its identity
// finds it, and no look-up answers a slot that holds nothing.
TEST_F(sShader2Test, ANameHashingToZeroIsFoundAndEmptySlotsNeverAre) {
    Package package = samplePackage();
    package.count = 21;  // slots 16-19 hold nothing
    {
        ShaderPtr shader = start(package);
        EXPECT_EQ(shader->findObjectById(0x013), 0u) << "no name hashes to 0";
    }
    ASSERT_EQ(nameHash("PZero688950"), 0u);
    package.objects.push_back(makeObject(20, KIND_PARAMETER, "PZero688950"));
    ShaderPtr shader = start(package);
    EXPECT_EQ(shader->getIdentity(20), 20u);
    EXPECT_EQ(shader->findObjectById(20), 20u);
    EXPECT_EQ(shader->findObjectById(0x7AB), 20u) << "stale slot part";
}

TEST_F(sShader2Test, OutputEncodingsAreFoundByFunctionNameWithoutRegardToCase) {
    Package package = samplePackage();
    package.count = 301;
    package.objects.push_back(makeObject(300, KIND_FUNCTION, "FOutputEncodeSRGB"));
    package.objects.push_back(makeObject(200, KIND_FUNCTION, "foutputencodezero"));
    package.objects.push_back(makeObject(201, KIND_PARAMETER, "FOutputEncodeNone"));  // not a function
    ShaderPtr shader = start(package);
    EXPECT_EQ(shader->getIdentity(300), 0xDA50D12Cu);
    EXPECT_EQ(shader->getOutputEncodeSlot(5), 300u);
    EXPECT_EQ(shader->getOutputEncodeSlot(13), 200u);
    EXPECT_EQ(shader->getOutputEncodeSlot(0), 0u);
    EXPECT_EQ(shader->getOutputEncodeSlot(14), 0u);
}

TEST_F(sShader2Test, ReferenceTargetTextsGiveTheirPairs) {
    // Slots: 4 FShade (the annotated function), 5 FLight, 13 FAlt.
    const struct {
        const char* text;
        std::vector<std::pair<u32, u32>> pairs;  // slot to change, slot whose value is matched
    } cases[] = {
        {"FLight=FAlt", {{5, 13}}},
        {"  FLight  =  FAlt  ,  ", {{5, 13}}},
        {"flight=FALT", {{5, 13}}},
        {"FLight=FAlt FAlt=FLight", {{5, 13}, {13, 5}}},
        {"FLight = FAlt, FAlt = FLight", {{5, 13}, {13, 5}}},
        {"FLight FAlt", {}},
        {"FLight=FAlt, FAlt", {{5, 13}}},
        {"Missing=FAlt", {}},       // the left name unknown, the right known: dropped
        {"Missing=Absent", {{0, 0}}},  // both unknown: kept with slot 0
        {"FLigh=FAlt", {}},
        {"a=b,a=b,a=b,a=b,a=b,a=b,a=b,a=b,a=b,a=b", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        ShaderPtr shader = start(withReferenceText(c.text));
        ASSERT_EQ(shader->getReferenceTargetNum(), c.pairs.size()) << c.text;
        for (u32 i = 0; i < c.pairs.size(); ++i) {
            const sShader2::ReferenceTarget& entry = shader->getReferenceTarget(i);
            const u32 left = c.pairs[i].first;
            const u32 right = c.pairs[i].second;
            const u32 leftHash = left != 0 ? shader->getIdentity(left) & ~0xFFFu : 0;
            EXPECT_EQ(entry.mSlot, left) << c.text;
            EXPECT_EQ(entry.mMatch.mpValue, right != 0 ? shader->getDefaultSlots()[right].mpValue : nullptr) << c.text;
            EXPECT_EQ(entry.mMatch.mWord, (right != 0 ? shader->getIdentity(right) : 0) ^ leftHash) << c.text;
            EXPECT_EQ(entry.mReplace.mpValue, shader->getObject(4)) << c.text;
            EXPECT_EQ(entry.mReplace.mWord, shader->getIdentity(4) ^ leftHash) << c.text;
        }
    }
}

TEST_F(sShader2Test, ChildGroupsStopAtWhatTheirCountsHold) {
    Package package;
    package.count = 200;
    Object parent = makeObject(1, KIND_FUNCTION, "FParent");
    for (u32 slot = 2; slot < 200; ++slot) {
        const bool function = slot % 2 == 0;
        package.objects.push_back(makeObject(slot, function ? KIND_FUNCTION : KIND_PARAMETER, "X" + std::to_string(slot)));
        parent.children.push_back(static_cast<uint16_t>(slot));
    }
    parent.children.push_back(4095);  // outside the table: left out
    package.objects.push_back(parent);
    ShaderPtr shader = start(package);
    const sShader2::IndexRecord& record = shader->getObjectIndex()[1];
    ASSERT_EQ(record.getFunctionChildNum(), 63u);
    ASSERT_EQ(record.getOtherChildNum(), 63u);
    EXPECT_EQ(record.mpChildren[0], 2u);
    EXPECT_EQ(record.mpChildren[62], 126u);
    EXPECT_EQ(record.mpChildren[63], 3u);
    EXPECT_EQ(record.mpChildren[125], 127u);
}

TEST_F(sShader2Test, PlatformNamesAndTheShaderTag) {
    ShaderPtr shader = start(samplePackage());
    const struct {
        s32 id;
        const char* name;
    } cases[] = {{0, "DX9_64"}, {2, "DX9_64"}, {3, "DX10_64"}, {4, "DX101_64"}, {5, "DX11_64"}, {6, "X360"},
                 {7, "PS3"},    {8, "Undefined"}, {9, "VITA"}, {10, "CAFE"}, {11, "PS4"}, {12, "XB1"},
                 {13, "NX_64"}, {14, "Undefined"}, {-1, "DX11_64"}};
    for (const auto& c : cases) EXPECT_STREQ(shader->getPlatformName(c.id), c.name) << c.id;
    EXPECT_EQ(shader->getPlatformId(), 5u);  // no render system
    EXPECT_STREQ(shader->getShaderTag(), "rf");
}

TEST_F(sShader2Test, TheClassRecordsMakeSystemsOverTheDefaultPackage) {
    mFolder.install("system/shader/ShaderPackage", writePackage(samplePackage()));
    sShader2* shader = kxNew<sShader2>();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getObjectNum(), 16u);
    kxDelete(shader);
    EXPECT_EQ(sShader2::getInstance(), nullptr);
    zel::sZelShader* title = kxNew<zel::sZelShader>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPackage()->getObjectCount(), 16u);
    kxDelete(title);
}

// The package the build writes for the program, next to the test programs.
Image programPackage() {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::ifstream in(self.substr(0, self.rfind('/') + 1) + "data/nativeDX11x64/custom_shaders/CustomShaderPackage.mfx",
                     std::ios::binary);
    return Image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(sShader2Test, TheProgramsPackageHoldsWhatTheEngineNames) {
    const Image image = programPackage();
    ASSERT_FALSE(image.empty());
    mFolder.install("custom_shaders/CustomShaderPackage", image);
    ShaderPtr shader(ShaderFolder::make("custom_shaders\\CustomShaderPackage"));
    EXPECT_GE(shader->getObjectNum(), 2979u);
    auto kindOf = [&](u32 slot) { return shader->getObject(slot) != nullptr ? shader->getObject(slot)->getKind() : 99u; };
    const struct {
        u32 identity;
        u32 kind;
    } named[] = {{0xABEE5001, nShader::KIND_INPUT_LAYOUT}, {0x7FA75002, nShader::KIND_INPUT_LAYOUT},
                 {0x64435048, nShader::KIND_INPUT_LAYOUT}, {0x814BA04D, nShader::KIND_INPUT_LAYOUT},
                 {0x4D2C818F, nShader::KIND_BLEND},        {0x80570201, nShader::KIND_BLEND},
                 {0xB444C21A, nShader::KIND_BLEND},        {0x6CEB8220, nShader::KIND_BLEND},
                 {0x4AF70B74, nShader::KIND_TECHNIQUE},    {0xA583BB6D, nShader::KIND_TECHNIQUE},
                 {0x47BF2B6F, nShader::KIND_TECHNIQUE},    {0xDD074B71, nShader::KIND_TECHNIQUE},
                 {0xDEA6DB9F, nShader::KIND_TECHNIQUE},    {0xD2659BA0, nShader::KIND_TECHNIQUE},
                 {0xFFBD05BE, nShader::KIND_FUNCTION},     {0xDA50D12C, nShader::KIND_FUNCTION}};
    for (const auto& n : named) {
        EXPECT_EQ(shader->getIdentity(n.identity & 0xFFF), n.identity) << std::hex << n.identity;
        EXPECT_EQ(kindOf(n.identity & 0xFFF), n.kind) << std::hex << n.identity;
    }
    for (u32 slot = 513; slot <= 544; ++slot) EXPECT_EQ(kindOf(slot), u32{nShader::KIND_BLEND}) << slot;
    EXPECT_EQ(kindOf(0x1c3), u32{nShader::KIND_DEPTH_STENCIL});
    EXPECT_EQ(kindOf(0x1c4), u32{nShader::KIND_DEPTH_STENCIL});
    EXPECT_EQ(kindOf(0x1d0), u32{nShader::KIND_RASTERIZER});
    for (u32 slot = 1; slot < shader->getObjectNum(); ++slot) {
        const nShader::Object* object = shader->getObject(slot);
        if (object != nullptr && nShader::isStateKind(object->getKind())) {
            EXPECT_TRUE(nShader::isValidStateObject(object)) << slot;
        }
    }
    // Slot 1075 takes 1076 with the word the draw layer writes.
    EXPECT_EQ(((shader->getIdentity(1075) ^ shader->getIdentity(1076)) & ~0xFFFu) | 1076, 0x6AE9A434u);
    EXPECT_GE(static_cast<const nShader::Technique*>(shader->getObject(2925))->getPassCount(), 26u);
    EXPECT_EQ(static_cast<const nShader::Technique*>(shader->getObject(2927))->getPassCount(), 3u);
    const auto* mesh = static_cast<const nShader::InputLayout*>(shader->getObject(42));
    ASSERT_EQ(mesh->getKind(), u32{nShader::KIND_INPUT_LAYOUT});
    ASSERT_GE(mesh->mElementNum, 2u);
    EXPECT_STREQ(mesh->getElements()[0].mpName, "Position");
    for (u32 encoding = 0; encoding < sShader2::OUTPUT_ENCODE_NUM; ++encoding) {
        EXPECT_NE(shader->getOutputEncodeSlot(encoding), 0u) << encoding;
    }
    EXPECT_EQ(shader->getOutputEncodeSlot(5), 300u);
    for (const char* name : {"CBHDRFactor", "CBScreen", "CBROPTest"}) EXPECT_NE(shader->findObjectByName(name), 0u) << name;
    // Every light-function key the light units write names a function of
    // the package, and the eight light slots' function parameters exist.
    for (u32 group = 0; group < nSceneLightKeys::GROUP_NUM; ++group) {
        for (u32 v = 0; v < nSceneLightKeys::VARIANT_COUNT[group]; ++v) {
            const u32 key = nSceneLightKeys::KEYS[group][v];
            EXPECT_EQ(shader->getIdentity(key & 0xFFF), key) << std::hex << key;
            EXPECT_EQ(kindOf(key & 0xFFF), u32{nShader::KIND_FUNCTION}) << std::hex << key;
        }
    }
    for (u32 slot = 1386; slot < 1394; ++slot) EXPECT_EQ(kindOf(slot), u32{nShader::KIND_FUNCTION}) << slot;
    const u32 minimum[][2] = {{377, 108}, {379, 48}, {545, 100}, {561, 38}, {564, 384}, {652, 42}, {698, 28}, {748, 10}};
    for (const auto& m : minimum) {
        ASSERT_EQ(kindOf(m[0]), u32{nShader::KIND_CONSTANT_BUFFER}) << m[0];
        EXPECT_GE(static_cast<const nShader::ConstantBuffer*>(shader->getObject(m[0]))->mSize, m[1]) << m[0];
    }
}

TEST_F(sShader2Test, AreaChangesFollowTheAreaName) {
    ShaderPtr shader = start(samplePackage());
    aShaderTestArea* area = kxNew<aShaderTestArea>();
    shader->changeArea(area);
    EXPECT_STREQ(shader->getAreaName(), "Title");
    EXPECT_EQ(shader->getPackageSlot(1), nullptr);  // no archive for the area
    // Without an area system whose top area holds a shader archive the step
    // changes nothing.
    area->mpName = "Other";
    shader->update();
    EXPECT_STREQ(shader->getAreaName(), "Title");
    shader->setDynamicShaderLoading(true);
    EXPECT_TRUE(shader->getDynamicShaderLoading());
    EXPECT_EQ(shader->mShaderNum, 0u);
    kxDelete(area);
}

// With a render system: one device constant buffer per sized constant
// buffer, of its size and with the constant-buffer binding; the platform is
// the device's feature level.
class sShader2DeviceTest : public HeadlessRender {
protected:
    ShaderFolder mFolder;
};

TEST_F(sShader2DeviceTest, SizedConstantBuffersGetDeviceBuffers) {
    mFolder.install("test/Package", writePackage(samplePackage()));
    ShaderPtr shader(ShaderFolder::make("test\\Package"));
    const nGpu::Buffer* buffer = shader->getConstantBuffer(1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->getDesc().mByteWidth, 16u);
    EXPECT_EQ(buffer->getDesc().mBindFlags, u32{nGpu::kBindConstantBuffer});
    EXPECT_EQ(buffer->getDesc().mUsage, u32{nGpu::kUsageDefault});
    EXPECT_EQ(buffer->getDesc().mCpuAccessFlags, 0u);
    EXPECT_EQ(shader->getConstantBuffer(2), nullptr);
    EXPECT_EQ(shader->getConstantBuffer(4), nullptr);
    EXPECT_EQ(render().getConstantBuffer(1), buffer) << "the executor uploads into the shader system's buffers";
    {
        ShaderPtr other(ShaderFolder::make("test\\Package"));
        EXPECT_EQ(render().getConstantBuffer(1), other->getConstantBuffer(1)) << "the newest system's table";
    }
    EXPECT_EQ(render().getConstantBuffer(1), nullptr) << "a system's teardown takes its table back";
    // The states of the package are made on the device.
    EXPECT_NE(static_cast<const nDraw::BlendState*>(shader->getDefaultSlots()[6].mpValue)->mpBlendState, nullptr);
    EXPECT_NE(static_cast<const nDraw::SamplerState*>(shader->getDefaultSlots()[9].mpValue)->mpSamplerState, nullptr);
    EXPECT_EQ(shader->getPlatformId(), static_cast<u32>(render().getFeatureLevel()));
    EXPECT_EQ(shader->isSRGB(), render().mSRGBEnable);
}

// Death tests print the fatal message, which the test then matches.
void printFatal(const char* message, void*) { std::fprintf(stderr, "%s\n", message); }

TEST(sShader2DeathTest, AMissingPackageEndsTheStartNamingItsPath) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            ShaderFolder folder;
            ShaderFolder::make("custom_shaders\\CustomShaderPackage");
        },
        ::testing::ExitedWithCode(1), "Shader compile failed\\. custom_shaders\\\\CustomShaderPackage");
}

TEST(sShader2DeathTest, ADamagedPackageEndsTheStartLikeAMissingOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            ShaderFolder folder;
            Image image = writePackage(samplePackage());
            writeU32(image, 12, 5000);
            folder.install("bad", image);
            ShaderFolder::make("bad");
        },
        ::testing::ExitedWithCode(1), "Shader compile failed\\. bad");
}

TEST(sShader2DeathTest, TwoNamesSharingAHashEndTheStartNamingBothLowerSlotFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string twin = nameWithHash("Twin", nameHash("FLight"));
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            ShaderFolder folder;
            Package package = samplePackage();
            package.objects.push_back(makeObject(15, KIND_FUNCTION, twin));
            folder.install("twin", writePackage(package));
            ShaderFolder::make("twin");
        },
        ::testing::ExitedWithCode(1), "Shader object id conflict\\. FLight : " + twin);
}

TEST(ShaderStateCheckTest, KeysOutsideTheTranslationTablesAndOversizedLayoutsAreRefused) {
    auto key = [](std::initializer_list<u32> words) {
        std::vector<u8> bytes(56, 0);
        u32 i = 0;
        for (u32 w : words) std::memcpy(bytes.data() + 4 * i++, &w, 4);
        return bytes;
    };
    EXPECT_TRUE(nShader::isValidBlendKey(key({0x000A0802, 0x504}).data()));
    EXPECT_TRUE(nShader::isValidBlendKey(key({16u << 9 | 16u << 17 | 4u << 25, 16 | 16u << 8 | 4u << 16}).data()));
    // Factors and operations count only where a target blends.
    EXPECT_FALSE(nShader::isValidBlendKey(key({2 | 17u << 9}).data()));
    EXPECT_FALSE(nShader::isValidBlendKey(key({2 | 5u << 25}).data()));
    EXPECT_FALSE(nShader::isValidBlendKey(key({2, 17u << 8}).data()));
    EXPECT_TRUE(nShader::isValidBlendKey(key({17u << 9}).data()));
    EXPECT_TRUE(nShader::isValidRasterizerKey(key({1 | 2u << 3}).data()));
    EXPECT_FALSE(nShader::isValidRasterizerKey(key({2}).data()));
    EXPECT_FALSE(nShader::isValidRasterizerKey(key({3u << 3}).data()));
    EXPECT_TRUE(nShader::isValidDepthStencilKey(key({7u << 2 | 7u << 23 | 7u << 27, 0x777777}).data()));
    EXPECT_FALSE(nShader::isValidDepthStencilKey(key({8u << 2}).data()));
    EXPECT_FALSE(nShader::isValidDepthStencilKey(key({0, 8u << 16}).data()));
    EXPECT_FALSE(nShader::isValidDepthStencilKey(key({0, 8u << 20}).data()));
    EXPECT_TRUE(nShader::isValidSamplerKey(key({17 | 4u << 8 | 4u << 11 | 4u << 14 | 31u << 17 | 7u << 22}).data()));
    EXPECT_FALSE(nShader::isValidSamplerKey(key({18}).data()));
    EXPECT_FALSE(nShader::isValidSamplerKey(key({5u << 14}).data()));

    std::vector<nShader::Element> elements(17, nShader::Element{"E", 1u << 6 | 1u << 11, 0});
    EXPECT_TRUE(nShader::isValidInputLayout(elements.data(), 16));
    EXPECT_FALSE(nShader::isValidInputLayout(elements.data(), 17));
    elements[0].mWord = 1u << 6 | 4u << 11 | 240u << 22;  // 16 bytes at 240: ends at byte 256
    EXPECT_TRUE(nShader::isValidInputLayout(elements.data(), 1));
    elements[0].mWord = 1u << 6 | 4u << 11 | 244u << 22;
    EXPECT_FALSE(nShader::isValidInputLayout(elements.data(), 1));
}

}  // namespace
