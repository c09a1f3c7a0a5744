#include "model/support/ModelDrawFixture.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>

#include "core/object/KxDefineClass.h"
#include "core/support/FileTestSupport.h"
#include "render/support/MaterialBlocks.h"

KX_DEFINE_CLASS(ModelTestMaterial, nDraw::Material, 0);

u32 ModelTestMaterial::begin(cDraw* draw, u32 sceneTarget) {
    {
        // Parallel draws of one unit open its materials from several threads.
        static std::mutex sRecordLock;
        std::lock_guard<std::mutex> hold(sRecordLock);
        mOpenedIn.push_back(draw->getPassMask());
    }
    return nDraw::Material::begin(draw, sceneTarget);
}

nDraw::Material* ModelTestMaterial::clone() {
    ModelTestMaterial* copy = static_cast<ModelTestMaterial*>(nDraw::Material::clone());
    if (copy == nullptr) return nullptr;
    copy->mTechnique = mTechnique;
    copy->mAnimated = mAnimated;
    copy->mShaderObject = mShaderObject;
    return copy;
}

u32 ModelTestMaterial::getReferenceIdentity(u32 identity) const {
    return (identity & 0xFFF) == 0x681 ? mShaderObject : nDraw::Material::getReferenceIdentity(identity);
}

nGpu::Config ModelDrawFixture::config() const {
    nGpu::Config traced;
    traced.mTraceCalls = true;
    return traced;
}

void ModelDrawFixture::SetUp() {
    RootPackageRender::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The resource manager reads the data folder's native root: the models
    // go to a folder of this process and test there.
    static u32 serial = 0;
    mModelFolder = "model_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    mModelRoot = (exe.parent_path() / "data" / "nativeDX11x64" / mModelFolder).string();
    mpTarget = makeTarget(kSize, kSize);
    mpDepth = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                              static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

void ModelDrawFixture::TearDown() {
    if (render().isFrameBegun()) render().endFrame();
    for (uBaseModel* unit : mUnits) kxDelete(unit);
    for (nDraw::Material* material : mMaterials) material->release();
    for (rModel* model : mModels) mpManager->release(model);
    for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
        if (texture != nullptr) texture->release();
    }
    if (!mModelRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mModelRoot, ignored);
    }
    RootPackageRender::TearDown();
}

nModelFixture::Model ModelDrawFixture::cubeWithFarPrimitive() {
    nModelFixture::Model model = nModelFixture::cube();
    model.primitives.push_back(model.primitives[0]);
    nModelFixture::Bound far;
    far.sphere = {50, 0, 0, 1};
    far.min = {49, -1, -1};
    far.max = {51, 1, 1};
    far.obb = nModelFixture::translation(50, 0, 0);
    model.bounds = {nModelFixture::Bound{}, far};
    return model;
}

rModel* ModelDrawFixture::loadModel(const char* path, const nModelFixture::Model& model) {
    const std::vector<uint8_t> bytes = nModelFixture::writeModel(model);
    std::string host = path;
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    const std::filesystem::path file = std::filesystem::path(mModelRoot) / (host + ".mod");
    std::filesystem::create_directories(file.parent_path());
    writeHostFile(file.string(), std::string(bytes.begin(), bytes.end()));
    const std::string resource = mModelFolder + "\\" + path;
    rModel* loaded = static_cast<rModel*>(mpManager->getResource(&rModel::DTI, resource.c_str(), sResource::OPTION_SYNC));
    EXPECT_NE(loaded, nullptr) << path;
    if (loaded != nullptr) mModels.push_back(loaded);
    return loaded;
}

namespace {

// The material constant buffer (slot 546) with base colour (r, g, b, a).
std::vector<f32> baseColourBlock(f32 r, f32 g, f32 b, f32 a) {
    std::vector<f32> settings(44, 0.0f);
    settings[0] = r, settings[1] = g, settings[2] = b, settings[12] = a;
    return settings;
}

}  // namespace

ModelTestMaterial* ModelDrawFixture::makeMaterial(f32 r, f32 g, f32 b, f32 a) {
    return makeMaterial({{0x222, baseColourBlock(r, g, b, a)}});
}

ModelTestMaterial* ModelDrawFixture::makeMaterial(const std::vector<std::pair<u32, std::vector<f32>>>& blocks) {
    nMaterialTest::ParameterBlock block;
    for (const auto& [slot, words] : blocks) block.addConstants(slot, words);
    return buildMaterial(block);
}

ModelTestMaterial* ModelDrawFixture::makeTexturedMaterial(nDraw::Texture* texture, f32 r, f32 g, f32 b, f32 a) {
    nMaterialTest::ParameterBlock block;
    block.addConstants(0x222, baseColourBlock(r, g, b, a));
    const u32 textureWord = mpShader->getIdentity(kBaseTextureSlot) & ~0xFFFu;
    block.add(nDraw::Material::KIND_TEXTURE, kBaseTextureSlot, texture, textureWord | texture->mCRC);
    const u32 mapWord = (mpShader->getIdentity(kBaseMapSlot) & ~0xFFFu) ^ mpShader->getIdentity(kTexturedBaseMapSlot);
    block.add(nDraw::Material::KIND_REFERENCE, kBaseMapSlot, mpShader->getDefaultSlots()[kTexturedBaseMapSlot].mpValue,
              mapWord);
    return buildMaterial(block);
}

ModelTestMaterial* ModelDrawFixture::buildMaterial(nMaterialTest::ParameterBlock& block) {
    ModelTestMaterial* material = nDraw::allocate<ModelTestMaterial>(mpShader->getIdentity(kModelTechniqueSlot));
    EXPECT_TRUE(block.buildInto(*material));
    mMaterials.push_back(material);
    return material;
}

void ModelDrawFixture::installModelMaterial(rModel* model, u32 index, nDraw::Material* material) {
    ASSERT_LT(index, model->mMaterialNum);
    material->addRef();
    if (model->mpMaterials[index] != nullptr) model->mpMaterials[index]->release();
    model->mpMaterials[index] = material;
}

uBaseModel* ModelDrawFixture::makeUnit(rModel* model, const std::vector<ModelTestMaterial*>& materials) {
    uBaseModel* unit = kxNew<uBaseModel>();
    mUnits.push_back(unit);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(model);
    for (u32 i = 0; i < materials.size(); ++i) unit->setMaterial(materials[i], i);
    unit->move();
    return unit;
}

void ModelDrawFixture::setCamera(f32 z, u32 viewport) {
    KxMatrix44 view, projection;
    view.setLookAtRH({0.0f, 0.0f, z}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
    f32 viewWords[16], projectionWords[16];
    std::memcpy(viewWords, view.m, sizeof(viewWords));
    std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
    mDraw.setViewportNumber(viewport);
    mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, z);
}

void ModelDrawFixture::beginFrame(u32 viewport, u16 passMask) {
    render().beginFrame();
    render().openFrameReserve();
    render().closeFrameReserve();
    mItems.assign(2 * kItems, nDraw::SortItem{});
    mDraw.beginFrame(mItems.data(), 2 * kItems);
    mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
    setCamera(5.0f, viewport);
    const f32 clear[4] = {kClear, kClear, kClear, 1.0f};
    mDraw.clear(0x31, clear, 1.0f, 0);
    // The opaque scene target, as the scene's branch selects it for materials.
    mDraw.setMaterialSelector(12);
    mDraw.setPassMask(passMask);
}

void ModelDrawFixture::beginVelocityFrame(nDraw::Texture* map) {
    beginFrame(0, kVelocityPass);
    f32 previous[48];
    std::memcpy(previous, mDraw.getViewProjectionMatrix(), 16 * sizeof(f32));
    std::memcpy(previous + 16, mDraw.getViewMatrix(), 16 * sizeof(f32));
    std::memcpy(previous + 32, mDraw.getProjectionMatrix(), 16 * sizeof(f32));
    mDraw.setConstants(kPreviousCameraBlock, previous, 48);
    const f32 terms[20] = {0.0f, 0.0f, 0.0f, 1.0f};  // no limit, scale 1
    mDraw.setConstants(kMotionBlock, terms, 20);
    mDraw.setRenderTarget(map->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
    const f32 still[4] = {0.5f, 0.5f, 0.0f, 1.0f};
    mDraw.clear(0x31, still, 1.0f, 0);
}

f32 ModelDrawFixture::velocityAt(const std::vector<u8>& texels, u32 x, u32 y, u32 channel) {
    u32 word;
    std::memcpy(&word, &texels[(size_t(y) * kSize + x) * 4], 4);
    const f32 code = f32(word >> (10 * channel) & 0x3FF) / 1023.0f;
    return (code * 2.0f - 1.0f) * 0.25f;
}

std::vector<u8> ModelDrawFixture::endFrame() {
    render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
    render().endFrame();
    return readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
}

u32 ModelDrawFixture::recordedEntries(const uBaseModel* unit) {
    u32 count = 0;
    for (u32 i = 0; i < uBaseModel::CACHE_ENTRIES; ++i) count += unit->getCacheEntry(i).mpCommands != nullptr;
    return count;
}
