#include "model/support/ModelTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "model/resource/rModel.h"
#include "platform/gpu/Config.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(TestMaterial, nDraw::Material, 0);
KX_DEFINE_CLASS(rTestMaterials, cResource, 0);

nDraw::Material* TestMaterial::clone() {
    TestMaterial* copy = nDraw::allocate<TestMaterial>();
    if (copy == nullptr) return nullptr;
    copy->mName = mName;
    copy->mShaderObject = mShaderObject;
    copy->mAnimated = mAnimated;
    copy->mPerDrawCopy = mPerDrawCopy;
    copy->setID(getID());
    return copy;
}

u32 TestMaterial::getReferenceIdentity(u32 identity) const {
    return (identity & 0xFFF) == 0x681 ? mShaderObject : 0;
}

rTestMaterials::~rTestMaterials() {
    for (TestMaterial* material : mMaterials) material->release();
}

bool rTestMaterials::load(KxStream& stream) {
    std::string text(stream.getSize(), '\0');
    if (!text.empty() && stream.read(text.data(), u32(text.size())) != text.size()) return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        TestMaterial* material = nDraw::allocate<TestMaterial>();
        const size_t space = line.find(' ');
        const std::string kind = space == std::string::npos ? "" : line.substr(0, space);
        material->mName = space == std::string::npos ? line : line.substr(space + 1);
        if (kind == "noise") material->mShaderObject = 0x3f76568b;
        if (kind == "object") material->mShaderObject = 0xb872268e;
        if (kind == "animated") material->mAnimated = true;
        if (kind.rfind("id", 0) == 0 && kind.size() > 2) material->setID(u32(std::stoul(kind.substr(2))));
        mMaterials.push_back(material);
    }
    return true;
}

TestMaterial* rTestMaterials::find(const char* name) const {
    for (TestMaterial* material : mMaterials) {
        if (material->mName == name) return material;
    }
    return nullptr;
}

namespace {

nDraw::Material* findTestMaterial(cResource* materials, const char* name) {
    return materials->isKindOf(&rTestMaterials::DTI) ? static_cast<rTestMaterials*>(materials)->find(name) : nullptr;
}

std::vector<u8> generatedPackage() {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::ifstream in(self.substr(0, self.rfind('/') + 1) + "data/nativeDX11x64/custom_shaders/CustomShaderPackage.mfx",
                     std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void ModelTest::SetUp() {
    sRender::setGpuConfig(nGpu::Config{});
    sRender::publishFrame(0, 1);
    mpRender = ::new (mRenderBlock)
        sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
    mScope = std::make_unique<cCurrentDirectoryScope>();
    std::filesystem::create_directories(mDir.host("nativeDX11x64/custom_shaders"));
    ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
    mpManager = kxNew<sResource>();
    ASSERT_NE(mpManager, nullptr);
    writeNative("custom_shaders\\CustomShaderPackage", "mfx", generatedPackage());
    void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
    mpShader = ::new (block) sShader2("custom_shaders\\CustomShaderPackage", false);
    rModel::setMaterialSource(&rTestMaterials::DTI, findTestMaterial);
}

void ModelTest::TearDown() {
    rModel::setMaterialSource(nullptr, nullptr);
    kxDelete(mpShader);
    kxDelete(mpManager);
    mScope.reset();
    mpRender->flushFrame();
    kxDelete(mpRender, 0);
    sRender::setGpuConfig(nGpu::Config{});
    sRender::publishFrame(0, 1);
}

void ModelTest::writeNative(const std::string& path, const char* extension, const std::vector<u8>& bytes) {
    std::string host = path;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    host = mDir.host("nativeDX11x64/" + host + "." + extension);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    writeHostFile(host, std::string(bytes.begin(), bytes.end()));
}

rModel* ModelTest::request(const char* path) {
    return static_cast<rModel*>(mpManager->getResource(&rModel::DTI, path, sResource::OPTION_SYNC));
}

rTestMaterials* ModelTest::requestMaterials(const char* path) {
    return static_cast<rTestMaterials*>(mpManager->getResource(&rTestMaterials::DTI, path, sResource::OPTION_SYNC));
}
