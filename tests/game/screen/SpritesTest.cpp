// Sprites made by class name: their screen and scene quads and the
// character they follow.
#include <gtest/gtest.h>

#include "render/primitive/cPrim.h"

#include "app/resource/sResource.h"
#include "game/screen/Sprites.h"
#include "game/unit/AppCharacters.h"
#include "render/texture/rTexture.h"
#include "game/support/ScreenTestSupport.h"

namespace {

using namespace nScreenTest;

// Gives a texture entry its nominal size, as a load would.
struct TextureSize : rTexture {
    static void set(rTexture& texture, u32 width, u32 height) { (texture.*&TextureSize::setSize)(width, height, 1); }
};

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mpManager, nullptr);
        mpTexture = static_cast<rTexture*>(mpManager->createEntry(&rTexture::DTI, "sprite\\test", 0, 0));
        ASSERT_NE(mpTexture, nullptr);
        TextureSize::set(*mpTexture, 128, 256);
        for (u32 i = 0; i < 4; ++i) mView.mView[i * 5] = 1.0f;
        setViewOffset(5.0f);
    }
    // view z = world z + `offset`: the screen quads' plane z = 0 lies behind
    // the view for a positive offset.
    void setViewOffset(f32 offset) {
        mView.mView[14] = offset;
        mCapture.mDraw.setSlot(cDraw::SLOT_VIEW, &mView, 0);
    }
    void TearDown() override {
        mCapture.nextFrame();  // the recorded tags name the texture
        mpManager->release(mpTexture);
    }

    // A sprite of `name` made through its class record.
    Owned<uIdSprite> make(const char* name) {
        KxDTI* record = cUnit::DTI.findByName(name);
        EXPECT_NE(record, nullptr) << name;
        return Owned<uIdSprite>(record != nullptr ? static_cast<uIdSprite*>(record->newInstance()) : nullptr);
    }
    std::vector<Quad> drawn(uIdSprite& sprite) {
        mCapture.nextFrame();
        sprite.draw(mCapture.mDraw);
        return mCapture.quads();
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    rTexture* mpTexture = nullptr;
    cDraw::ViewConstants mView{};
    PrimitiveCapture mCapture;
};

TEST_F(SpriteTest, ASpriteWithoutATextureDrawsNothingOnTheScreen) {
    Owned<uIdSprite> sprite = make("uIdSprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getDrawMode(), 1u);
    EXPECT_TRUE(drawn(*sprite).empty());
}

TEST_F(SpriteTest, ScreenQuadsCarryTheDestinationColourAndClampedTexels) {
    Owned<uIdSprite> sprite = make("uIdSprite");
    sprite->setTexture(mpTexture);
    EXPECT_EQ(mpTexture->getRefCount(), 2);
    sprite->mDestX = 10.0f;
    sprite->mDestY = 20.0f;
    sprite->mColor = KxColor{1, 2, 3, 200};
    std::vector<Quad> quads = drawn(*sprite);
    EXPECT_TRUE(quads.empty()) << "the screen's depth key is negative behind the view";
    setViewOffset(0.0f);
    quads = drawn(*sprite);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].mPos[0][0], 10.0f);
    EXPECT_EQ(quads[0].mPos[3][0], 74.0f);
    EXPECT_EQ(quads[0].mPos[3][1], 84.0f);
    EXPECT_EQ(quads[0].mColor[1], (KxColor{1, 2, 3, 200}.toWord()));
    EXPECT_EQ(quads[0].mTexel[0], 0u);
    EXPECT_EQ(quads[0].mTexel[3], 64u | 64u << 16);
    EXPECT_EQ(quads[0].mKey >> 27, 23u) << "screen kind 23";
    EXPECT_NE(quads[0].mStateWord >> nPrim::STATE_RECORD_SHIFT & nPrim::STATE_RECORD_MASK, 0u) << "textured";

    sprite->mSrcX = 70000;
    sprite->mSrcY = -5;
    sprite->mSrcH = 2;
    quads = drawn(*sprite);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].mTexel[0], 0xFFFFu) << "left column clamped, top row clamped to 0";
    EXPECT_EQ(quads[0].mTexel[3], 0xFFFFu) << "bottom row -3 clamped to 0";

    PrimitiveCapture starved(0);
    sprite->draw(starved.mDraw);
    EXPECT_TRUE(starved.quads().empty()) << "no vertex space: no quad";
    starved.nextFrame();

    sprite->setTexture(nullptr);
    EXPECT_EQ(mpTexture->getRefCount(), 1);
}

TEST_F(SpriteTest, TheContextsFlipBitsMirrorAndTransposeTheTexelCorners) {
    // Source columns 8 to 40 and rows 4 to 20; corners top left, top right,
    // bottom left, bottom right, each column | row << 16.
    Owned<uIdSprite> sprite = make("uIdSprite");
    sprite->setTexture(mpTexture);
    sprite->mSrcX = 8;
    sprite->mSrcW = 32;
    sprite->mSrcY = 4;
    sprite->mSrcH = 16;
    const auto texel = [](u32 u, u32 v) { return u | v << 16; };
    setViewOffset(0.0f);
    const struct {
        u32 bits;
        u32 corners[4];
    } cases[] = {
        {0, {texel(8, 4), texel(40, 4), texel(8, 20), texel(40, 20)}},
        {cPrim::FLIP_HORIZONTAL, {texel(39, 4), texel(7, 4), texel(39, 20), texel(7, 20)}},
        {cPrim::FLIP_VERTICAL, {texel(8, 19), texel(40, 19), texel(8, 3), texel(40, 3)}},
        {cPrim::FLIP_DIAGONAL, {texel(8, 4), texel(8, 20), texel(40, 4), texel(40, 20)}},
        {cPrim::FLIP_HORIZONTAL | cPrim::FLIP_DIAGONAL, {texel(39, 4), texel(39, 20), texel(7, 4), texel(7, 20)}},
    };
    for (const auto& c : cases) {
        mCapture.nextFrame();
        mCapture.mSystem.getContext(0)->mFlipBits = c.bits;
        sprite->draw(mCapture.mDraw);
        const std::vector<Quad> quads = mCapture.quads();
        ASSERT_EQ(quads.size(), 1u) << c.bits;
        for (u32 k = 0; k < 4; ++k) EXPECT_EQ(quads[0].mTexel[k], c.corners[k]) << "bits " << c.bits << " corner " << k;
    }
    mCapture.mSystem.getContext(0)->mFlipBits = 0;
}

TEST_F(SpriteTest, SceneQuadsHangFromTheirPositionAndNormaliseTheSource) {
    Owned<uIdSprite> sprite = make("uIdSprite");
    sprite->setTexture(mpTexture);
    sprite->mSprite3D = true;
    sprite->mWorldPos = {100.0f, 50.0f, -10.0f, 0.0f};
    sprite->mSrcX = 32;
    std::vector<Quad> quads = drawn(*sprite);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].mPos[0][0], 100.0f);
    EXPECT_EQ(quads[0].mPos[1][0], 164.0f);
    EXPECT_EQ(quads[0].mPos[2][1], -14.0f);
    EXPECT_EQ(quads[0].mPos[0][2], -10.0f);
    EXPECT_FLOAT_EQ(quads[0].mTexCoord[0][0], 0.25f);
    EXPECT_FLOAT_EQ(quads[0].mTexCoord[3][0], 0.75f);
    EXPECT_FLOAT_EQ(quads[0].mTexCoord[3][1], 0.25f);
    EXPECT_EQ(quads[0].mKey >> 12 & 0x7FFF, 5u);

    sprite->mWorldPos.z = 10.0f;  // behind the view
    EXPECT_TRUE(drawn(*sprite).empty());
    sprite->setTexture(nullptr);
    sprite->mWorldPos.z = -10.0f;
    quads = drawn(*sprite);
    ASSERT_EQ(quads.size(), 1u) << "a scene sprite draws without a texture";
    EXPECT_FLOAT_EQ(quads[0].mTexCoord[3][0], 96.0f) << "1 per texel";
}

TEST_F(SpriteTest, AlphaZeroHidesTheSpriteInBothModes) {
    Owned<uIdSprite> sprite = make("uAppSprite");
    sprite->setTexture(mpTexture);
    sprite->mColor.a = 0;
    for (bool scene : {false, true}) {
        sprite->mSprite3D = scene;
        sprite->mWorldPos.z = -10.0f;
        EXPECT_TRUE(drawn(*sprite).empty()) << scene;
    }
}

TEST_F(SpriteTest, AnAppSpriteFollowsTheCurrentSetsCharacter) {
    ScreenSystems systems;
    Owned<uIdSprite> base = make("uAppSprite");
    auto* sprite = static_cast<uAppSprite*>(base.get());
    Owned<nQK::uFSMCharacter> qk(kxNew<nQK::uFSMCharacter>());
    Owned<nVX::uFSMCharacter> vx(kxNew<nVX::uFSMCharacter>());
    qk->mPos = {1, 2, 3, 0};
    qk->mModelOffset = {10, 20, 30, 0};
    vx->mPos = {-1, -1, -1, 0};
    sprite->mpParentQK.set(qk.get());
    sprite->mpParentVX.set(vx.get());
    sprite->mOffset = {100, 0, 0, 0};
    sprite->mWorldPos = {7, 7, 7, 0};

    systems.setEpisodeSet(sLauncher::EPISODE_QK);
    sprite->move();
    EXPECT_EQ(sprite->mWorldPos.x, 7.0f) << "a screen sprite does not follow";
    sprite->mSprite3D = true;
    sprite->move();
    EXPECT_EQ(sprite->mWorldPos.x, 111.0f);
    EXPECT_EQ(sprite->mWorldPos.z, 33.0f);
    systems.setEpisodeSet(sLauncher::EPISODE_VX);
    sprite->move();
    EXPECT_EQ(sprite->mWorldPos.x, 99.0f);
    systems.setEpisodeSet(sLauncher::EPISODE_COLLECTION);
    sprite->mWorldPos = {5, 5, 5, 0};
    sprite->move();
    EXPECT_EQ(sprite->mWorldPos.x, 5.0f) << "set 3 keeps the last position";
    systems.setEpisodeSet(sLauncher::EPISODE_VX);
    vx->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    sprite->move();
    EXPECT_EQ(sprite->mWorldPos.x, 5.0f) << "a parent that is going is not followed";
}

}  // namespace
