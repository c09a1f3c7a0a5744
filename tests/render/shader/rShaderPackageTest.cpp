// Compiled packages written by the generator's writer: the checks that
// refuse a file, the two look-ups, program records made in place, the
// conflict scan between packages and program resolution over them.
#include "render/shader/rShaderPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"
#include "render/shader/cProgramMemo.h"
#include "render/shader/sShader2.h"
#include "platform/gpu/ShaderWriter.h"
#include "render/support/HeadlessRender.h"
#include "render/support/ShaderPackages.h"
#include "shader_package/CompiledPackageWriter.h"

namespace {

using namespace nShaderPackage;
using Image = std::vector<uint8_t>;

struct ShaderDeleter {
    void operator()(sShader2* shader) const { kxDelete(shader); }
};
struct PackageDeleter {
    void operator()(rShaderPackage* package) const { kxDelete(package); }
};
using ShaderPtr = std::unique_ptr<sShader2, ShaderDeleter>;
using PackagePtr = std::unique_ptr<rShaderPackage, PackageDeleter>;

constexpr u32 kPackageId = 0x1234ABCD;  // samplePackage's id

// One program of the given key with one object and a pixel-stage binding.
CompiledProgram programOf(u64 key, u32 flags = 0) {
    CompiledProgram program;
    program.key = key;
    program.flags = flags;
    program.summaries[1] = KxShaderProgram::summary(0, 1, 0);
    program.bindings = {KxShaderProgram::binding(0, 3, 2)};
    program.objects = {3};
    return program;
}

class rShaderPackageTest : public ::testing::Test {
public:
    // A resource manager in a scratch folder and a shader system over the
    // sample package. FRef (slot 15) carries the reference pair: FLight
    // bound to FAlt becomes FRef.
    struct Folder {
        Folder() {
            std::filesystem::create_directories(mDir.host("nativeDX11x64/test"));
            std::filesystem::create_directories(mDir.host("nativeDX11x64/sc"));
            kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
            mpManager = kxNew<sResource>();
            Package shaders = samplePackage();
            shaders.objects[3].ownAnnotations.clear();
            Object reference = makeObject(15, KIND_FUNCTION, "FRef");
            reference.ownAnnotations = {Variable::stringAnnotation("ReferenceTarget", "FLight=FAlt")};
            shaders.objects.push_back(reference);
            const Image image = writePackage(shaders);
            std::ofstream(mDir.host("nativeDX11x64/test/Package.mfx"), std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()), image.size());
            void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
            mShader.reset(::new (block) sShader2("test\\Package", true));
        }
        ~Folder() {
            mShader.reset();
            kxDelete(mpManager);
        }
        cCurrentDirectoryScope mScope;
        ScratchDir mDir;
        sResource* mpManager = nullptr;
        ShaderPtr mShader;
    };

    static PackagePtr load(Image image) {
        PackagePtr package(kxNew<rShaderPackage>());
        KxMemoryStream stream;
        stream.attach(image.data(), static_cast<u32>(image.size()), KxMemoryStream::READABLE);
        return package->load(stream) ? std::move(package) : nullptr;
    }
    static CompiledPackage packageOf(std::vector<CompiledProgram> programs) {
        CompiledPackage package;
        package.packageId = kPackageId;
        package.programs = std::move(programs);
        return package;
    }

protected:
    Folder mFolder;
    ScratchDir& mDir = mFolder.mDir;
    sResource*& mpManager = mFolder.mpManager;
    ShaderPtr& mShader = mFolder.mShader;
};

TEST_F(rShaderPackageTest, AWrittenPackageLoadsAndAnswersBothLookUps) {
    CompiledPackage written = packageOf({programOf(0x1111111100000123ull, 0x3), programOf(0x2222222200000000ull)});
    written.programs[1].stages[1] = 0;
    written.code[1].push_back(CodeRecord{7, Image(1024, 0xAB)});
    PackagePtr package = load(writeCompiledPackage(written));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->getHeader().mShaderNum, 2u);
    EXPECT_EQ(package->getHeader().mCodeNum[1], 1u);
    EXPECT_EQ(package->getHeader().mBodySize, 1024u);
    const KxShaderProgram* first = package->findByKey32(0x00000123);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mFlags, 0x3u);
    ASSERT_NE(first->mpBindings, nullptr);
    EXPECT_EQ(first->mpBindings[0], KxShaderProgram::binding(0, 3, 2));
    ASSERT_EQ(first->mObjectCount, 1u);
    EXPECT_EQ(first->mpObjects[0], 3u);
    EXPECT_EQ(first->mpVertexShader, nullptr);  // stage index -1
    EXPECT_EQ(first->mpInputLayout, nullptr);
    EXPECT_EQ(package->findByKey64(0x1111111100000123ull), first);
    EXPECT_EQ(package->findByKey64(0x1111111200000123ull), nullptr);
    // Bucket 0: a key whose low 12 bits are 0, and the empty key.
    EXPECT_EQ(package->findByKey64(0x2222222200000000ull), package->getProgram(1));
    EXPECT_EQ(package->findByKey32(0), nullptr);
    EXPECT_EQ(package->findByKey64(0), nullptr);
    EXPECT_EQ(package->findByKey32(0x1000), nullptr);
}

TEST_F(rShaderPackageTest, ASharedFnvPartIsAnsweredOnlyByWholeKeys) {
    CompiledPackage written = packageOf({programOf(0xAAAA0000000005ABull, 1), programOf(0xBBBB0000000005ABull, 2)});
    written.programs[0].hiddenFromKey32 = true;
    written.programs[1].hiddenFromKey32 = true;
    PackagePtr package = load(writeCompiledPackage(written));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->findByKey32(0x5AB), nullptr);
    ASSERT_NE(package->findByKey64(0xAAAA0000000005ABull), nullptr);
    EXPECT_EQ(package->findByKey64(0xAAAA0000000005ABull)->mFlags, 1u);
    EXPECT_EQ(package->findByKey64(0xBBBB0000000005ABull)->mFlags, 2u);
}

TEST_F(rShaderPackageTest, DamagedFilesDoNotLoad) {
    const Image good = writeCompiledPackage(packageOf({programOf(0x100000123ull)}));
    ASSERT_NE(load(good), nullptr);
    const size_t block = 48;
    const size_t entry = block + 0x8050;
    const struct {
        const char* what;
        void (*damage)(Image&);
    } cases[] = {
        {"one byte longer", [](Image& i) { i.push_back(0); }},
        {"one byte shorter", [](Image& i) { i.pop_back(); }},
        {"another package id", [](Image& i) { writeU32(i, 4, kPackageId + 1); }},
        {"another version", [](Image& i) { i[8] = 38; }},
        {"wrong magic", [](Image& i) { i[0] = 'X'; }},
        {"header only", [](Image& i) { i.resize(40); }},
        {"a table smaller than its entries", [](Image& i) { writeU64(i, 40, 48 + 0x8050); writeU32(i, 36, static_cast<uint32_t>(i.size() - 48 - 0x8050)); }},
        {"a bucket head past the nodes", [](Image& i) { writeU64(i, block + 0x50 + 8 * 5, 1u << 30); }},
        {"a misaligned node table", [](Image& i) { writeU64(i, block + 0x48, readU64(i, block + 0x48) + 4); }},
    };
    for (const auto& c : cases) {
        Image image = good;
        c.damage(image);
        EXPECT_EQ(load(image), nullptr) << c.what;
    }
    // Programs whose indices or bindings leave the file are refused alone.
    const struct {
        const char* what;
        void (*damage)(Image&, size_t);
    } refused[] = {
        {"binding index past the pool", [](Image& i, size_t e) { writeU64(i, e + 0x08, 1u << 20); }},
        {"object index past the pool", [](Image& i, size_t e) { writeU64(i, e + 0x60, ~0ull / 2); }},
        {"a vertex record that does not exist", [](Image& i, size_t e) { writeU64(i, e + 0x28, 0); }},
        {"an input layout that does not exist", [](Image& i, size_t e) { writeU64(i, e + 0x58, 0); }},
        {"a register past 15", [](Image& i, size_t e) {
             const size_t pool = 48 + readU64(i, 48);
             writeU32(i, pool, KxShaderProgram::binding(0, 3, 16));
             (void)e;
         }},
        {"a position past the objects", [](Image& i, size_t e) { writeU32(i, e + 0x68, 0); }},
    };
    for (const auto& c : refused) {
        Image image = good;
        c.damage(image, entry);
        PackagePtr package = load(image);
        ASSERT_NE(package, nullptr) << c.what;
        EXPECT_EQ(package->findByKey64(0x100000123ull), nullptr) << c.what;
        EXPECT_EQ(package->findByKey32(0x123), nullptr) << c.what;
    }
}

TEST_F(rShaderPackageTest, AbsentNodeTablesAndLoopingChainsFindNothing) {
    Image image = writeCompiledPackage(packageOf({programOf(0x100000123ull), programOf(0x200000123ull)}));
    Image noNodes = image;
    writeU64(noNodes, 48 + 0x48, 0);
    PackagePtr empty = load(noNodes);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->findByKey64(0x100000123ull), nullptr);
    // Node 2 heads bucket 0x123 and links to node 1; make node 1 link back.
    const size_t nodes = 48 + readU64(image, 48 + 0x48);
    writeU32(image, nodes + 16 + 8, 2);
    PackagePtr looping = load(image);
    ASSERT_NE(looping, nullptr);
    EXPECT_NE(looping->findByKey64(0x100000123ull), nullptr);
    EXPECT_EQ(looping->findByKey64(0x300000123ull), nullptr);
}

class ShaderResolveTest : public rShaderPackageTest {
protected:
    void install(u32 slot, const Image& image) {
        const std::string name = "p" + std::to_string(mInstalled++);
        std::ofstream(mDir.host("nativeDX11x64/sc/" + name + ".spkg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), image.size());
        cResource* package = mpManager->getResource(&rShaderPackage::DTI, ("sc\\" + name).c_str(), sResource::OPTION_SYNC);
        ASSERT_NE(package, nullptr);
        ASSERT_TRUE(package->getState() & cResource::STATE_LOADED);
        mShader->setPackageSlot(slot, package);
    }
    u32 mInstalled = 0;
    u64 keyOf(u32 technique, u32 pass, const u32 (&layouts)[4], u32 encoding) {
        return mShader->computeProgramKey(*mShader->findPass(technique, pass), mSlots.data(), layouts, encoding, true)
            .whole();
    }
    std::vector<sShader2::Slot> mSlots{mShader->getDefaultSlots(), mShader->getDefaultSlots() + sShader2::SLOT_NUM};
};

TEST_F(ShaderResolveTest, ProgramsAreFoundByKeyElseByTheFallbackTechniquesFirstPass) {
    // TDraw (slot 10): pass 0 runs FShade, pass 1 has no stages. A value in
    // FShade's parameter TexAlbedo tells the passes' keys apart.
    const u32 technique = mShader->getIdentity(10);
    mSlots[3].mWord = 9;
    const u32 layouts[4] = {0xABEE5001, 0, 0, 0};
    const u64 drawKey = keyOf(technique, 0, layouts, 3);
    const u64 fallbackKey = keyOf(technique, 0, layouts, 0);
    const u64 secondKey = keyOf(technique, 1, layouts, 3);
    install(0, writeCompiledPackage(packageOf({programOf(drawKey, 1), programOf(fallbackKey, 2)})));
    install(1, writeCompiledPackage(packageOf({programOf(secondKey, 3)})));
    const KxShaderProgram* drawn = mShader->resolveProgram(technique, 0, mSlots.data(), layouts, 3, 0);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->mFlags, 1u);
    ASSERT_NE(mShader->resolveProgram(technique, 1, mSlots.data(), layouts, 3, 0), nullptr);
    EXPECT_EQ(mShader->resolveProgram(technique, 1, mSlots.data(), layouts, 3, 0)->mFlags, 3u);
    // A pass past the technique's count, and a missing program: the fallback.
    const u32 noLayouts[4] = {};
    EXPECT_EQ(mShader->resolveProgram(technique, 2, mSlots.data(), layouts, 3, 0), nullptr);
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), noLayouts, 3, 0), nullptr);
    const KxShaderProgram* fallen = mShader->resolveProgram(technique, 1, mSlots.data(), layouts, 0, technique);
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->mFlags, 2u);
    EXPECT_EQ(mShader->resolveProgram(technique, 2, mSlots.data(), layouts, 0, technique), fallen);
    // Not a technique: nothing.
    EXPECT_EQ(mShader->resolveProgram(mShader->getIdentity(4), 0, mSlots.data(), layouts, 3, 0), nullptr);
}

// A draw context's memo answers what a package answered before, and only
// that: a fallback's answer is not remembered for the request, and once a
// package slot changes the memo answers the new package's program, never
// a pointer into the old one's table.
TEST_F(ShaderResolveTest, AMemoAnswersThePackagesOwnProgramUntilAPackageSlotChanges) {
    const u32 technique = mShader->getIdentity(10);
    mSlots[3].mWord = 9;
    const u32 layouts[4] = {0xABEE5001, 0, 0, 0};
    const u64 drawKey = keyOf(technique, 0, layouts, 3);
    const u64 fallbackKey = keyOf(technique, 0, layouts, 0);
    install(0, writeCompiledPackage(packageOf({programOf(drawKey, 1), programOf(fallbackKey, 2)})));
    cProgramMemo memo;
    const KxShaderProgram* drawn = mShader->resolveProgram(technique, 0, mSlots.data(), layouts, 3, 0, &memo);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->mFlags, 1u);
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), layouts, 3, 0, &memo), drawn);
    const KxShaderProgram* fallen = mShader->resolveProgram(technique, 1, mSlots.data(), layouts, 0, technique, &memo);
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->mFlags, 2u);
    EXPECT_EQ(mShader->resolveProgram(technique, 1, mSlots.data(), layouts, 0, 0, &memo), nullptr);
    install(0, writeCompiledPackage(packageOf({programOf(drawKey, 7)})));
    const KxShaderProgram* replaced = mShader->resolveProgram(technique, 0, mSlots.data(), layouts, 3, 0, &memo);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->mFlags, 7u);
}

TEST_F(ShaderResolveTest, ReferenceTargetsAreTriedWhenTheExactProgramIsMissing) {
    const u32 technique = mShader->getIdentity(10);
    const u32 layouts[4] = {};
    ASSERT_EQ(mShader->getReferenceTargetNum(), 1u);
    const sShader2::ReferenceTarget& target = mShader->getReferenceTarget(0);
    mSlots[5] = target.mMatch;  // FAlt bound into FLight
    const std::vector<sShader2::Slot> bound = mSlots;
    mSlots[5] = target.mReplace;
    const u64 referenceKey = keyOf(technique, 0, layouts, 0);
    mSlots = bound;
    ASSERT_NE(referenceKey, keyOf(technique, 0, layouts, 0));
    install(0, writeCompiledPackage(packageOf({programOf(referenceKey, 4)})));
    const KxShaderProgram* program = mShader->resolveProgram(technique, 0, mSlots.data(), layouts, 0, 0);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->mFlags, 4u);
    EXPECT_EQ(std::memcmp(mSlots.data(), bound.data(), sizeof(sShader2::Slot) * bound.size()), 0);
    mShader->mUseReferenceShader = false;
    EXPECT_EQ(mShader->resolveProgram(technique, 0, mSlots.data(), layouts, 0, 0), nullptr);
}

TEST_F(ShaderResolveTest, KeysTwoPackagesAnswerDifferentlyAreConflicts) {
    const u32 technique = mShader->getIdentity(10);
    const u32 layouts[4] = {};
    const u64 key = keyOf(technique, 1, layouts, 0);
    // The same FNV part with another CRC part in the area package.
    const u64 other = (key & 0xFFFFFFFFull) | (~key & 0xFFFFFFFF00000000ull);
    install(0, writeCompiledPackage(packageOf({programOf(other, 5)})));
    install(1, writeCompiledPackage(packageOf({programOf(key, 6)})));
    mShader->scanPackageConflicts();
    EXPECT_EQ(mShader->getConflictSIDNum(), 1u);
    EXPECT_TRUE(mShader->isConflict(static_cast<u32>(key)));
    // The 32-bit search would answer the root's program; the whole key decides.
    const KxShaderProgram* program = mShader->resolveProgram(technique, 1, mSlots.data(), layouts, 0, 0);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->mFlags, 6u);
    // Identical programs in both packages are duplicates, not conflicts.
    install(1, writeCompiledPackage(packageOf({programOf(other, 5)})));
    mShader->scanPackageConflicts();
    EXPECT_EQ(mShader->getConflictSIDNum(), 0u);
    EXPECT_EQ(mShader->mDuplicatedShader, 2u);
}

}  // namespace

namespace {

// Compiled packages on the headless device: code blobs become device
// shaders and input layouts when the package loads.
class ShaderPackageDeviceTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        mpFolder = std::make_unique<rShaderPackageTest::Folder>();
    }
    void TearDown() override {
        mpFolder.reset();
        HeadlessRender::TearDown();
    }
    std::unique_ptr<rShaderPackageTest::Folder> mpFolder;
};

const char* const kMeshVertex =
    "#version 450\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec2 aCoord;\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() { gl_Position = vec4(aPosition + vec3(aCoord, 0.0), 1.0); }\n";
const char* const kRed =
    "#version 450\n"
    "layout(location = 0) out vec4 oColour;\n"
    "void main() { oColour = vec4(1.0, 0.0, 0.0, 1.0); }\n";

// The sample package's mesh layout feeds this vertex code: its second
// element is named NORMAL by its running number.
Image meshVertexCode() {
    nGpu::ShaderBlobSpec vertex;
    vertex.mInputs = {{"POSITION", 0, 3, 0x7, 0}, {"NORMAL", 0, 3, 0x3, 1}};
    vertex.mOutputs = {{"SV_Position", 0, 3, 0xF, 0}};
    vertex.mSource = kMeshVertex;
    return nGpu::writeShaderBlob(vertex);
}

Image redPixelCode() {
    nGpu::ShaderBlobSpec pixel;
    pixel.mStage = nGpu::Stage::Pixel;
    pixel.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
    pixel.mSource = kRed;
    return nGpu::writeShaderBlob(pixel);
}

TEST_F(ShaderPackageDeviceTest, CodeRecordsBecomeDeviceShadersAndInputLayouts) {
    CompiledPackage written = rShaderPackageTest::packageOf({programOf(0x100000123ull), programOf(0x200000123ull)});
    written.code[0] = {CodeRecord{11, meshVertexCode()}};
    written.code[1] = {CodeRecord{12, redPixelCode()}, CodeRecord{13, {}}};
    written.layouts = {{mpFolder->mShader->getIdentity(12), 0, 0, 0}};
    written.programs[0].stages[0] = 0;
    written.programs[0].stages[1] = 0;
    written.programs[0].layout = 0;
    written.programs[1].stages[1] = 1;  // a record without code
    PackagePtr package = rShaderPackageTest::load(writeCompiledPackage(written));
    ASSERT_NE(package, nullptr);
    const KxShaderProgram* drawn = package->findByKey64(0x100000123ull);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->mpVertexShader, nullptr);
    EXPECT_NE(drawn->mpPixelShader, nullptr);
    EXPECT_EQ(drawn->mpGeometryShader, nullptr);
    EXPECT_NE(drawn->mpInputLayout, nullptr);
    const KxShaderProgram* empty = package->findByKey64(0x200000123ull);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mpVertexShader, nullptr);
    EXPECT_EQ(empty->mpPixelShader, nullptr);
    EXPECT_EQ(empty->mpInputLayout, nullptr);
    // A code range past the body refuses the file.
    Image damaged = writeCompiledPackage(written);
    const size_t records = 48 + readU64(damaged, 48 + 0x20);
    writeU64(damaged, records + 8, 1u << 20);
    EXPECT_EQ(rShaderPackageTest::load(damaged), nullptr);
    // Records and entries rewritten in place must not share a byte, with each
    // other or with the table's own fields and program entries: a shared one
    // would be converted twice and released as a device object it is not.
    const Image good = writeCompiledPackage(written);
    const size_t vertexRecords = 48 + 0x18;
    const size_t pixelRecords = 48 + 0x20;
    const size_t layouts = 48 + 0x10;
    const struct {
        const char* what;
        size_t field;
        uint64_t offset;
    } shared[] = {
        {"pixel records over the vertex records", pixelRecords, readU64(good, vertexRecords)},
        {"layout entries over the vertex records", layouts, readU64(good, vertexRecords)},
        {"vertex records over the program entries", vertexRecords, 0x8050},
        {"pixel records over the table's fields", pixelRecords, 0x18},
    };
    for (const auto& c : shared) {
        Image image = good;
        writeU64(image, c.field, c.offset);
        EXPECT_EQ(rShaderPackageTest::load(image), nullptr) << c.what;
    }
}

}  // namespace

namespace {

nShader::CodeRecord recordOf(const Image& code, u32 id) {
    return nShader::CodeRecord{static_cast<u32>(code.size()) << 10, id, code.data()};
}

TEST_F(rShaderPackageTest, ReflectionGivesBindingsInGroupOrderAndThePixelFlags) {
    nGpu::ShaderBlobSpec pixel;
    pixel.mStage = nGpu::Stage::Pixel;
    // Constant buffers first in the object list; words: samplers, textures,
    // read-write resources, constant buffers; unknown names bind slot 0.
    pixel.mResources = {{"TexAlbedo", nGpu::kInputTexture, 3}, {"CBScene", nGpu::kInputConstantBuffer, 1},
                        {"SamplerPoint", nGpu::kInputSampler, 2}, {"Unknown", nGpu::kInputTexture, 4}};
    pixel.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}, {"SV_Depth", 0, 3, 0x1, 0}, {"SV_Target", 2, 3, 0xF, 2}};
    pixel.mSource = "#version 450\nvoid main() { if (gl_FragCoord.x < 0.0) discard; }\n";
    const Image code = nGpu::writeShaderBlob(pixel);
    const nShader::CodeRecord record = recordOf(code, 1);
    auto build = std::make_unique<sShader2::ProgramBuild>();
    *build = {};
    u32 summary = 0;
    ASSERT_EQ(mShader->reflectBindings(*build, &record, summary, KxShaderProgram::STAGE_PIXEL), 4u);
    EXPECT_EQ(build->mFlags, 0x305u);
    EXPECT_EQ(summary, KxShaderProgram::summary(1, 2, 1));
    ASSERT_EQ(build->mObjectNum, 4u);
    EXPECT_EQ(build->mObjects[0], 1u);  // CBScene
    EXPECT_EQ(build->mBindings[0], KxShaderProgram::binding(1, 9, 2));
    EXPECT_EQ(build->mBindings[1], KxShaderProgram::binding(2, 3, 3));
    EXPECT_EQ(build->mBindings[2], KxShaderProgram::binding(3, 0, 4));
    EXPECT_EQ(build->mBindings[3], KxShaderProgram::binding(0, 1, 1));
    // The same buffer in a second stage: once in the list, once per stage.
    ASSERT_EQ(mShader->reflectBindings(*build, &record, summary, KxShaderProgram::STAGE_VERTEX), 4u);
    EXPECT_EQ(build->mObjectNum, 4u);
    EXPECT_EQ(build->mBindings[7], KxShaderProgram::binding(0, 1, 1));
    // Without discard and outputs the flags stay clear.
    build->mFlags = 0;
    pixel.mOutputs.clear();
    pixel.mSource = "#version 450\n// discard in a comment only\nvoid main() {}\n";
    const Image plain = nGpu::writeShaderBlob(pixel);
    const nShader::CodeRecord plainRecord = recordOf(plain, 2);
    mShader->reflectBindings(*build, &plainRecord, summary, KxShaderProgram::STAGE_PIXEL);
    EXPECT_EQ(build->mFlags, 0u);
}

TEST_F(ShaderPackageDeviceTest, BuiltProgramsShareDeviceObjectsByCodeIdAndLayout) {
    sShader2& shader = *mpFolder->mShader;
    const Image vertexCode = meshVertexCode();
    const Image pixelCode = redPixelCode();
    const nShader::CodeRecord vs = recordOf(vertexCode, 21);
    const nShader::CodeRecord ps = recordOf(pixelCode, 22);
    const u32 layouts[5] = {shader.getIdentity(12), 0, 0, 0, 0x5150};
    KxShaderProgram* first = shader.buildProgram(7, &vs, nullptr, &ps, layouts, nullptr, nullptr, nullptr, false);
    KxShaderProgram* second = shader.buildProgram(8, &vs, nullptr, &ps, layouts, nullptr, nullptr, nullptr, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->mpVertexShader, nullptr);
    EXPECT_EQ(first->mpVertexShader, second->mpVertexShader);
    EXPECT_EQ(first->mpPixelShader, second->mpPixelShader);
    ASSERT_NE(first->mpInputLayout, nullptr);
    EXPECT_EQ(first->mpInputLayout, second->mpInputLayout);
    EXPECT_EQ(first->mFlags, 1u);
    EXPECT_EQ(shader.mShaderNum, 2u);
    EXPECT_EQ(shader.mCacheNum, 3u);
    EXPECT_EQ(shader.getProgramEntry(1).mData, 8u);
    EXPECT_EQ(shader.getProgramEntry(1).mKindWord, 5u);
    // Another layout hash: another input layout; area-bound objects are kept apart.
    const u32 other[5] = {shader.getIdentity(12), 0, 0, 0, 0x5151};
    KxShaderProgram* third = shader.buildProgram(9, &vs, nullptr, &ps, other, nullptr, nullptr, nullptr, true);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->mpInputLayout, first->mpInputLayout);
    EXPECT_NE(third->mpVertexShader, first->mpVertexShader);
    EXPECT_EQ(shader.getProgramEntry(2).mKindWord, 0x80000005u);
    // No vertex shader: no input layout.
    KxShaderProgram* pixelOnly = shader.buildProgram(10, nullptr, nullptr, &ps, layouts, nullptr, nullptr, nullptr, false);
    ASSERT_NE(pixelOnly, nullptr);
    EXPECT_EQ(pixelOnly->mpInputLayout, nullptr);
    EXPECT_EQ(pixelOnly->mpVertexShader, nullptr);
    // Leaving dynamic mode frees the list.
    shader.setDynamicShaderLoading(true);
    EXPECT_EQ(shader.mShaderNum, 0u);
}

}  // namespace
