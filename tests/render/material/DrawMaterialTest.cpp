// The draw material over the generated package: construction, parameter
// blocks and their lookups, target textures, setters, clones and the
// refusals of invalid blocks.
#include <gtest/gtest.h>

#include "render/material/DrawMaterial.h"
#include "render/objects/DrawState.h"
#include "render/support/DrawContextFixture.h"
#include "render/support/MaterialBlocks.h"

namespace {

using nDraw::Material;
using nMaterialTest::ParameterBlock;

constexpr u32 kMaterialBlock = 0x222;  // the material constant buffer (44 words)

class MaterialTest : public DrawContextTest {
protected:
    // A material whose constant buffer holds 0, 1, 2, ... in its words.
    static ParameterBlock colourBlock(u32 words = 44) {
        ParameterBlock block;
        std::vector<f32> data(words);
        for (u32 i = 0; i < words; ++i) data[i] = f32(i);
        block.addConstants(kMaterialBlock, data);
        return block;
    }
    nShader::Parameter& parameterObject(u32 slot) {
        return *static_cast<nShader::Parameter*>(mpShader->getObject(slot));
    }
};

TEST_F(MaterialTest, ANewMaterialHasTheDefaultsAndItsGettersAnswerThemWithoutABuffer) {
    Material material(0x1234);
    EXPECT_EQ(material.mRenderFlags, 0xB2002800u);
    EXPECT_EQ(material.getBlendIdentity(), 0x4D2C818Fu);
    const KxVector4 factor = material.getBlendFactor();
    EXPECT_EQ((std::vector<f32>{factor.x, factor.y, factor.z, factor.w}), (std::vector<f32>{0, 0, 0, 1}));
    EXPECT_EQ(material.getBlendState(), defaultOf(0x18F).mpValue);
    EXPECT_EQ(material.getRasterizerState(), defaultOf(0x1D0).mpValue);
    EXPECT_EQ(material.getDepthStencilState(), defaultOf(0x1C3).mpValue);
    EXPECT_EQ(material.getAlternativeDepthStencilState(), defaultOf(0x1C4).mpValue);
    EXPECT_EQ(material.mParameterWord, Material::PW_SCENE_17);
    for (u32 slot = 0; slot < 4; ++slot) EXPECT_EQ(material.getAnimation(slot), -1);
    const KxVector4 base = material.getBaseColor();
    const KxVector4 second = material.getSecondColor();
    EXPECT_EQ((std::vector<f32>{base.x, base.y, base.z, base.w, second.x, second.w}), (std::vector<f32>(6, 1.0f)));
    EXPECT_EQ(material.getUVOffset().x, 0.0f);
    EXPECT_EQ(material.getUVScale().y, 0.0f);
    EXPECT_EQ(material.getBaseTexture(), nullptr);
    EXPECT_EQ(material.getConstantData(kMaterialBlock), nullptr);
    EXPECT_EQ(mpShader->getDefaultMaterial()->getTechniqueId(), 0x4AF70B74u);
}

TEST_F(MaterialTest, RowsAreSortedAndSearchedLinearlyOrByBisection) {
    // Rows of one, two, three and six reference entries, given unsorted.
    const std::vector<std::vector<u32>> rows = {{700}, {900, 800}, {30, 10, 20}, {60, 50, 40, 90, 70, 80}};
    for (const auto& slots : rows) {
        SCOPED_TRACE(slots.size());
        ParameterBlock block;
        for (u32 slot : slots) block.add(Material::KIND_REFERENCE, slot, nullptr, slot + 1);
        Material material;
        ASSERT_TRUE(block.buildInto(material));
        ASSERT_EQ(material.getRowCount(0), slots.size());
        for (u32 slot : slots) {
            const nDraw::MaterialParameter* found = material.findParameter(0, 0xABC00000u | slot);
            ASSERT_NE(found, nullptr) << slot;
            EXPECT_EQ(found->mWord, slot + 1);
        }
        for (u32 absent : {0u, 5u, 15u, 45u, 55u, 750u, 850u, 4095u}) {
            EXPECT_EQ(material.findParameter(0, absent), nullptr) << absent;
        }
        EXPECT_EQ(material.findParameter(1, slots[0]), nullptr) << "another row";
    }
}

TEST_F(MaterialTest, ColoursUvAndConstantWritersUseTheMaterialBufferWithinItsSize) {
    ParameterBlock block = colourBlock(48);  // four words past the buffer's 44
    Material material;
    ASSERT_TRUE(block.buildInto(material));
    f32* data = material.getConstantData(kMaterialBlock);
    ASSERT_NE(data, nullptr);
    material.setBaseColor(KxVector4{0.1f, 0.2f, 0.3f, 0.4f});
    material.setSecondColor(KxVector3{0.5f, 0.6f, 0.7f});
    EXPECT_EQ((std::vector<f32>{data[0], data[1], data[2], data[3], data[12]}), (std::vector<f32>{0.1f, 0.2f, 0.3f, 3, 0.4f}));
    EXPECT_EQ(material.getSecondColor().y, 0.6f);
    EXPECT_EQ(material.getSecondColor().w, 1.0f);
    material.setUVOffset(KxVector2{0.25f, 0.75f});
    material.setUVScale(KxVector2{2, 3});
    EXPECT_EQ((std::vector<f32>{data[20], data[23], data[25], data[27]}), (std::vector<f32>{2, 0.25f, 3, 0.75f}));
    // Two of four components fit at 42, the second row of two at 38 lands on
    // 42 and 43, elements 44 and 1023 are outside; the sentinels stay.
    const u32 values[8] = {100, 101, 102, 103, 104, 105, 106, 107};
    material.setConstantVector(kMaterialBlock, nMaterialTest::descriptorOf(1, 4, 42), values);
    material.setConstant(kMaterialBlock, nMaterialTest::descriptorOf(2, 2, 38), values);
    material.setConstantInt(kMaterialBlock, nMaterialTest::descriptorOf(1, 1, 44), 7);
    material.setConstantFloat(kMaterialBlock, nMaterialTest::descriptorOf(1, 1, 1023), 7.0f);
    u32 words[48];
    std::memcpy(words, data, sizeof(words));
    EXPECT_EQ((std::vector<u32>(words + 38, words + 48)),
              (std::vector<u32>{100, 101, nMaterialTest::bitsOf(40), nMaterialTest::bitsOf(41), 102, 103,
                                nMaterialTest::bitsOf(44), nMaterialTest::bitsOf(45), nMaterialTest::bitsOf(46),
                                nMaterialTest::bitsOf(47)}));
    // A parameter the material lacks changes nothing.
    material.setConstantFloat(0x223, nMaterialTest::descriptorOf(1, 1, 0), 9.0f);
    EXPECT_EQ(data[0], 0.1f);
}

TEST_F(MaterialTest, TexturesKeepOneReferenceAndReplacedOnesOutliveTheFrameThatDrewThem) {
    nDraw::Texture* first = makeTexture(7, nDraw::kUsageStatic);
    nDraw::Texture* second = makeTexture(7, nDraw::kUsageStatic);
    ParameterBlock block;
    block.add(Material::KIND_TEXTURE, Material::BASE_TEXTURE & 0xFFF, first, 0);
    block.add(Material::KIND_TEXTURE, 0x390, nullptr, 0);
    {
        Material material;
        ASSERT_TRUE(block.buildInto(material));
        EXPECT_EQ(first->getRefCount(), 2);
        EXPECT_EQ(material.getBaseTexture(), first);
        EXPECT_TRUE(material.setBaseTexture(first));
        EXPECT_EQ(first->getRefCount(), 2) << "the same texture again";
        EXPECT_FALSE(material.setTexture(0x391, second)) << "no such parameter";
        material.stamp();  // drawn in this frame
        first->mRefFrame = -1;
        EXPECT_TRUE(material.setBaseTexture(second));
        EXPECT_EQ(first->getRefCount(), 1);
        EXPECT_GE(first->mRefFrame, sRender::getFrameNumber()) << "kept for the frames in flight";
        EXPECT_EQ(material.findParameter(3, Material::BASE_TEXTURE)->mWord,
                  (Material::BASE_TEXTURE & ~0xFFFu) | second->mCRC);
        nDraw::Texture* out[4] = {};
        EXPECT_EQ(material.getTextures(out, 4), 1u) << "null textures are not listed";
        EXPECT_EQ(out[0], second);
        EXPECT_TRUE(material.setTexture(0x390, first));
        EXPECT_EQ(material.getTextures(out, 1), 1u) << "stops at the maximum";
    }
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(second->getRefCount(), 1);
    first->release();
    second->release();
}

TEST_F(MaterialTest, StatesAndReferencesComeFromTheShaderSystemDefaults) {
    auto* blend = static_cast<nDraw::Resource*>(const_cast<void*>(defaultOf(399).mpValue));
    const s32 references = blend->getRefCount();
    ParameterBlock block;
    block.add(Material::KIND_STATE, 0x300, blend, mpShader->getIdentity(399));
    block.add(Material::KIND_REFERENCE, 0x301, nullptr, mpShader->getIdentity(0x2A0) ^ (mpShader->getIdentity(0x301) & ~0xFFFu));
    Material material;
    ASSERT_TRUE(block.buildInto(material));
    EXPECT_EQ(blend->getRefCount(), references + 1);
    EXPECT_EQ(material.getReferenceIdentity(0x301), mpShader->getIdentity(0x2A0));
    EXPECT_EQ(material.getReferenceIdentity(0x302), 0u);
    material.setState(0x300, mpShader->getIdentity(404));
    EXPECT_EQ(material.findParameter(2, 0x300)->getObject(), defaultOf(404).mpValue);
    EXPECT_EQ(blend->getRefCount(), references);

    material.setDepthStencilState(0xB81391C3, 9);
    EXPECT_EQ(material.getDepthStencilState(), defaultOf(0x1C3).mpValue);
    EXPECT_EQ(material.getAlternativeDepthStencilState(), defaultOf(0x1C4).mpValue);
    EXPECT_EQ(material.getStencilRef(), 9);
    material.setDepthStencilState(mpShader->getIdentity(0x1C5), 1);
    EXPECT_EQ(material.getAlternativeDepthStencilState(), nullptr) << "not one of the four identities";
    material.setBlendState(mpShader->getIdentity(404), KxVector4{1, 0.5f, 0, 1});
    EXPECT_EQ(material.getBlendState(), defaultOf(404).mpValue);
    material.setRasterizerState(mpShader->getIdentity(463));
    EXPECT_EQ(material.getRasterizerState(), defaultOf(463).mpValue);
}

TEST_F(MaterialTest, ATargetParameterMakesItsRenderTargetTextureAndATextureEntry) {
    nShader::Parameter& object = parameterObject(1000);
    const nShader::Parameter saved = object;
    // 1D, three components of 16 bits, flag bit 7 set and bit 8 clear.
    object.mDimension = 0x10;
    object.mType = 0x32;
    object.mFlags = 0x80;
    object.mSizeExponent = 3;
    ParameterBlock block = colourBlock();
    block.add(Material::KIND_TARGET, 1000);
    Material material;
    ASSERT_TRUE(block.buildInto(material));
    object = saved;
    ASSERT_EQ(material.getParameterCount(), 3u) << "one texture entry added";
    ASSERT_EQ(material.getTargetRecordCount(), 1u);
    const nDraw::TargetTextureRecord* record = material.getTargetRecord(0);
    nDraw::Texture* texture = record->mpTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFormat(), 3u);
    EXPECT_EQ(texture->getKind(), u32(nDraw::Texture::kKind1D));
    EXPECT_EQ(texture->getWidth(), 8u);
    EXPECT_EQ(texture->getUsageType(), u32(nDraw::kUsageRenderTarget));
    EXPECT_EQ(record->mCount, 4);
    // The entry now references the first 1D binding for three components.
    const nDraw::MaterialParameter* converted = material.findParameter(0, 1000);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->mDescriptor, 1000u << 20);
    EXPECT_EQ(converted->mWord, mpShader->getIdentity(0x48E) ^ (mpShader->getIdentity(1000) & ~0xFFFu));
    // The texture sits under the first 1D texture identity.
    EXPECT_EQ(material.getTexture(0xEEB08362), texture);
    EXPECT_EQ(material.findParameter(3, 0xEEB08362)->mWord, 0xEEB08000u | texture->mCRC);
    // A clone shares the texture.
    Material* copy = material.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(0xEEB08362), texture);
    EXPECT_EQ(texture->getRefCount(), 2);
    copy->release();
}

TEST_F(MaterialTest, InvalidBlocksLeaveTheMaterialWithoutParameters) {
    nShader::Parameter& object = parameterObject(1000);
    const nShader::Parameter saved = object;
    object.mDimension = 0x10;
    object.mType = 0x10;
    object.mFlags = 0;
    struct Case {
        const char* what;
        u32 kind;
        u32 targets;
        u32 exponent;
    };
    const Case cases[] = {{"kind 5", 5, 0, 0}, {"kind 15", 15, 0, 0}, {"a fifth 1D target", 4, 5, 2},
                          {"2^13 texels", 4, 1, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object.mSizeExponent = c.exponent;
        ParameterBlock block = colourBlock();
        if (c.kind != 4) block.add(c.kind, 0x300);
        for (u32 i = 0; i < c.targets; ++i) block.add(Material::KIND_TARGET, 1000);
        Material material;
        EXPECT_FALSE(block.buildInto(material));
        EXPECT_EQ(material.getParameterCount(), 0u);
        EXPECT_EQ(material.getTargetRecordCount(), 0u);
        EXPECT_EQ(material.getConstantData(kMaterialBlock), nullptr);
    }
    object.mSizeExponent = 12;
    ParameterBlock four;
    for (u32 i = 0; i < 4; ++i) four.add(Material::KIND_TARGET, 1000);
    Material material;
    EXPECT_TRUE(four.buildInto(material)) << "four of one dimension and 4,096 texels are allowed";
    EXPECT_EQ(material.getParameterCount(), 8u);
    object = saved;
}

// The setters and the animation write constant data in place: data laid
// over the entries would rewrite the texture entry's object.
TEST_F(MaterialTest, ConstantDataOverTheEntriesIsRefused) {
    nDraw::Texture* texture = makeTexture(7, nDraw::kUsageStatic);
    struct Case {
        const char* what;
        size_t offset;  // of the data in the block; the two entries take 48 bytes
        bool accepted;
    };
    const Case cases[] = {{"over the first entry", 0, false}, {"over both entries", 16, false},
                          {"past the entries", 48, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterBlock block;
        block.add(Material::KIND_TEXTURE, Material::BASE_TEXTURE & 0xFFF, texture, 0);
        block.addConstants(kMaterialBlock, std::vector<f32>(44, 1.0f));
        auto* entries = const_cast<nDraw::MaterialParameter*>(block.build());
        entries[1].setObject(reinterpret_cast<u8*>(entries) + c.offset);
        Material material;
        EXPECT_EQ(c.accepted, material.buildParameters(entries, block.count(), block.bytes(), true));
        for (u32 word = 0; word < 6; ++word) {
            material.setConstantFloat(kMaterialBlock, nMaterialTest::descriptorOf(1, 1, word), 0.0f);
        }
        EXPECT_EQ(c.accepted ? texture : nullptr, material.getBaseTexture());
    }
    EXPECT_EQ(texture->getRefCount(), 1);
    texture->release();
}

TEST_F(MaterialTest, ACloneCopiesStatesAndValuesButKeepsItsOwnBlendFactor) {
    ParameterBlock block = colourBlock();
    Material material(0x4AF70B74);
    ASSERT_TRUE(block.buildInto(material));
    material.setBaseColor(KxVector4{0.2f, 0.4f, 0.6f, 0.8f});
    material.setBlendState(mpShader->getIdentity(404), KxVector4{1, 1, 1, 1});
    material.setDepthStencilState(0x305111CC, 77);
    material.mRenderFlags |= Material::RF_BLEND_OVERRIDE;
    material.mRenderFlags &= ~Material::RF_MODE_SKIP;
    material.mRenderFlags = (material.mRenderFlags & ~(31u << 26)) | 7u << 26;
    material.setDrawId(5);
    material.setID(0x33);
    material.mOptions = 3;
    material.mAnimationSpeed = 2;
    Material* copy = material.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDTI(), &Material::DTI);
    EXPECT_EQ(copy->getBlendState(), defaultOf(404).mpValue);
    EXPECT_EQ(copy->getDepthStencilState(), material.getDepthStencilState());
    EXPECT_EQ(copy->getAlternativeDepthStencilState(), defaultOf(0x1CD).mpValue);
    EXPECT_EQ(copy->getStencilRef(), 77);
    EXPECT_EQ(copy->mRenderFlags >> 26 & 31, 7u);
    EXPECT_EQ(copy->mRenderFlags & (Material::RF_BLEND_OVERRIDE | Material::RF_MODE_SKIP), Material::RF_MODE_SKIP)
        << "bits 22 and 25 from construction";
    EXPECT_EQ(copy->getBlendFactor().x, 0.0f);
    EXPECT_EQ(copy->getBlendFactor().w, 1.0f);
    EXPECT_EQ(copy->getDrawId(), 5u);
    EXPECT_EQ(copy->getID(), 0x33u);
    EXPECT_EQ(copy->mOptions, 3u);
    EXPECT_EQ(copy->mAnimationSpeed, 2.0f);
    EXPECT_EQ(copy->getBaseColor().z, 0.6f);
    EXPECT_NE(copy->getConstantData(kMaterialBlock), material.getConstantData(kMaterialBlock));
    copy->setBaseColor(KxVector4{1, 1, 1, 1});
    EXPECT_EQ(material.getBaseColor().x, 0.2f) << "the clone's data is its own";
    copy->release();
    Material* null = mpShader->getDefaultMaterial()->clone();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->getDTI(), &nDraw::MaterialNull::DTI);
    EXPECT_EQ(null->getTechniqueId(), nDraw::MaterialNull::TECHNIQUE_ID);
    null->release();
}

}  // namespace
