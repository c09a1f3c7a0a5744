// The frame-wide parameters the scene writes into a draw context: the test
// block and texture, a block with every bit of its first word set, the
// default environment cube, the sRGB switch and the SMAA preset.
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kSlotTestBlock = 382;
constexpr u32 kSlotTestTexture = 853;
constexpr u32 kSlotAllBits = 647;
constexpr u32 kSlotDefaultCube = 920;
constexpr u32 kSlotSrgb = 1058;
constexpr u32 kSlotSrgbOn = 1059;
constexpr u32 kSlotSmaa = 510;
constexpr u32 kTestTextureWord = 0xA742C000;
constexpr u32 kDefaultCubeWord = 0xF1D7E000;
constexpr u32 kSrgbOnWord = 0x45EF7423;

// Binds `texture` (stamped as used this frame) with its CRC in `word`.
void bindTexture(cDraw& context, u32 slot, nDraw::Texture* texture, u32 word) {
    if (texture != nullptr) texture->stamp();
    context.setSlot(slot, texture, texture != nullptr ? texture->mCRC | word : word);
}

}  // namespace

void sScene::setupFrameConstants(cDraw& context) {
    const f32 test[16] = {mTestParam.x,    mTestParam.y,     mTestParam.z,     mTestParam.w,
                          mTestDirection.x, mTestDirection.y, mTestDirection.z, mTestType,
                          mTestColor.x,    mTestColor.y,     mTestColor.z,     mTestColor.w,
                          mDummyColor.x,   mDummyColor.y,    mDummyColor.z,    mDummyColor.w};
    context.setConstants(kSlotTestBlock, test, 16, true);
    bindTexture(context, kSlotTestTexture, mpTestTexture != nullptr ? mpTestTexture->getTexture() : nullptr,
                kTestTextureWord);
    const u32 allBits = ~0u;
    context.setConstants(kSlotAllBits, &allBits, 1, true);
    bindTexture(context, kSlotDefaultCube, mpResourceTextures[RES_DEFAULT_CUBE], kDefaultCubeWord);
    const sRender* render = sRender::getInstance();
    if (render != nullptr && render->mSRGBEnable) {
        context.setSlot(kSlotSrgb, context.getDefault(kSlotSrgbOn), kSrgbOnWord);
    } else {
        context.setSlot(kSlotSrgb, context.getDefault(kSlotSrgb), kSlotSrgb);
    }
}

void sScene::setupSmaaConstants(cDraw& context) {
    const SmaaPreset& preset = getSmaaPreset(mSmaaQuality);
    const f32 words[3] = {preset.mThreshold, preset.mSearchSteps, preset.mCornerRounding};
    context.setConstants(kSlotSmaa, words, 3, false);
}
