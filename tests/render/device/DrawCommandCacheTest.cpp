// Draw-command caches captured from a draw context and replayed with the
// root archive's copy programs: kept and patched parameters, replays into a
// context without a scene, validation, the enabled set and the limits of
// the patch table.
#include <array>
#include <vector>

#include "render/device/DrawCommandCache.h"
#include "render/objects/DrawView.h"
#include "render/shader/KxShaderProgram.h"
#include "render/support/RootPackageRender.h"

namespace {

using namespace nDraw;

constexpr u32 kSize = 8;
constexpr u32 kSourceSlot = 849;
using Rgba = std::array<u8, 4>;
constexpr f32 kRed[4] = {1, 0, 0, 1};
constexpr f32 kBlue[4] = {0, 0, 1, 1};

class CommandCacheTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped()) return;
        for (Texture*& texture : mTextures) texture = makeTarget(kSize, kSize);
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2048, SortItem{});
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setViewportNumber(0);
        bind(target());
        mDraw.setViewport(whole());
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (CommandCache* cache : mCaches) cache->release();
        for (Texture* texture : mTextures) {
            if (texture != nullptr) texture->release();
        }
        RootPackageRender::TearDown();
    }
    static cDraw::Rect whole() { return cDraw::Rect{0, 0, s32(kSize), s32(kSize)}; }
    Texture* target() const { return mTextures[0]; }
    Texture* source() const { return mTextures[1]; }
    Texture* other() const { return mTextures[2]; }
    void bind(Texture* texture) { mDraw.setRenderTarget(texture->getRenderTargetView(0), nullptr, 0); }
    // The screen copy of the bound source texture over the whole target.
    void drawCopy() {
        mDraw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, 0);
        const s32 size[2] = {s32(kSize), s32(kSize)};
        render().blit(mDraw, whole(), whole(), size, false);
    }
    // Captures the copy of `from` into the bound target.
    CommandCache* captureCopy(Texture* from) {
        mDraw.bindObject(kSourceSlot, from);
        mDraw.beginCapture();
        drawCopy();
        u32 count = 0;
        CommandCache* cache = mDraw.endCapture(&count);
        EXPECT_EQ(count, 1u);
        if (cache != nullptr) mCaches.push_back(cache);
        return cache;
    }
    void execute() {
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
    }
    Rgba pixel(Texture* texture, u32 x, u32 y) {
        const std::vector<u8> bytes = readBack(texture->getHandle(), 0, kSize * 4, kSize);
        const u8* p = &bytes[(y * kSize + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    const DrawCommand& commandAt(u32 item) const {
        return *static_cast<const DrawCommand*>(mDraw.getItem(item)->mpCommand);
    }

    std::array<Texture*, 3> mTextures{};
    std::vector<CommandCache*> mCaches;
    std::vector<SortItem> mItems;
    cDraw mDraw;
};

TEST_F(CommandCacheTest, ACaptureOfClearsAndCopiesKeepsNoCommandsAndReplaysNothing) {
    mDraw.beginCapture();
    mDraw.clear(15, kRed, 1.0f, 0);
    mDraw.copyTarget(other(), 0, 0);
    u32 count = 0;
    CommandCache* cache = mDraw.endCapture(&count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(mDraw.getItemCount(), 0u) << "the captured items leave the context";
    ASSERT_NE(cache, nullptr);
    mCaches.push_back(cache);
    EXPECT_EQ(cache->getKeptCount(), 0u);
    EXPECT_TRUE(mDraw.replayCache(cache));
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    // Nothing captured at all gives no cache.
    mDraw.beginCapture();
    EXPECT_EQ(mDraw.endCapture(&count), nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(CommandCacheTest, ACaptureWithoutAProgramGivesNoCache) {
    mDraw.bindObject(kSourceSlot, source());
    mDraw.beginCapture();
    // A pass the root archive has no program for.
    mDraw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, 30);
    const s32 size[2] = {s32(kSize), s32(kSize)};
    render().blit(mDraw, whole(), whole(), size, false);
    u32 count = 0;
    EXPECT_EQ(mDraw.endCapture(&count), nullptr);
}

TEST_F(CommandCacheTest, AReplayWithoutASceneDrawsIntoTheContextsCurrentTargets) {
    bind(source());
    mDraw.clear(15, kRed, 1.0f, 0);
    bind(target());
    CommandCache* cache = captureCopy(source());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getKeptCount(), 1u);
    EXPECT_TRUE(cache->isValid(mDraw));
    EXPECT_EQ(mDraw.getItemCount(), 1u) << "only the clear stays";
    mDraw.clear(15, kBlue, 1.0f, 0);
    bind(other());
    mDraw.clear(15, kBlue, 1.0f, 0);
    const u32 before = mDraw.getItemCount();
    ASSERT_TRUE(mDraw.replayCache(cache));
    ASSERT_EQ(mDraw.getItemCount(), before + 1);
    const DrawCommand& replayed = commandAt(before);
    EXPECT_FALSE(render().isFrameCommandMemory(&replayed)) << "the first replay of a frame uses a replay buffer";
    EXPECT_TRUE(render().isCacheMemory(&replayed));
    ASSERT_NE(replayed.mpTargets, nullptr);
    EXPECT_EQ(replayed.mpTargets->mpColour[0], other()->getRenderTargetView(0));
    const u32 faults = render().getRecordFaultCount();
    execute();
    EXPECT_EQ(render().getRecordFaultCount(), faults) << "the executor replays from the cache's buffer";
    EXPECT_EQ(pixel(other(), 3, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(target(), 3, 5), (Rgba{0, 0, 255, 255})) << "the captured draw was taken out of the frame";
}

TEST_F(CommandCacheTest, PatchedParametersTakeTheReplayingContextsValues) {
    CommandCache* cache = captureCopy(source());
    ASSERT_NE(cache, nullptr);
    ASSERT_GT(cache->getPatchCount(), 0u);
    bool sourcePatched = false;
    for (u32 i = 0; i < cache->getPatchCount(); ++i) sourcePatched |= cache->getPatch(i).getSlot() == kSourceSlot;
    ASSERT_TRUE(sourcePatched) << "a texture parameter is not kept as recorded";
    auto boundSource = [&](const DrawCommand& command) {
        const ShaderBinding& binding = *command.mpShader;
        for (u32 i = 0; i < binding.mpProgram->mObjectCount; ++i) {
            if ((binding.mpProgram->mpObjects[i] & 0xFFF) == kSourceSlot) return binding.values()[i];
        }
        return static_cast<const void*>(nullptr);
    };
    // A missing value appends nothing.
    const sShader2::Slot saved = mDraw.getSlot(kSourceSlot);
    mDraw.setSlot(kSourceSlot, nullptr, saved.mWord);
    EXPECT_FALSE(mDraw.replayCache(cache));
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    // Two replays in one frame keep their own values.
    mDraw.bindObject(kSourceSlot, source());
    ASSERT_TRUE(mDraw.replayCache(cache));
    mDraw.bindObject(kSourceSlot, other());
    ASSERT_TRUE(mDraw.replayCache(cache));
    ASSERT_EQ(mDraw.getItemCount(), 2u);
    EXPECT_EQ(boundSource(commandAt(0)), source());
    EXPECT_EQ(boundSource(commandAt(1)), other());
    EXPECT_TRUE(render().isFrameCommandMemory(&commandAt(1)));
}

// A replay buffer keeps its copy of the master from frame to frame; each
// replay still writes its own frame's patched values and targets into it.
TEST_F(CommandCacheTest, AReplayBufferReusedInALaterFrameTakesThatFramesValuesAndTargets) {
    CommandCache* cache = captureCopy(source());
    ASSERT_NE(cache, nullptr);
    struct Frame {
        Texture* mpSource;
        Texture* mpTarget;
    };
    const Frame frames[] = {{source(), target()}, {other(), source()}, {target(), other()}};
    const DrawCommand* replayed[3] = {};
    for (u32 f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        if (f > 0) {
            render().endFrame();
            render().beginFrame();
            render().openFrameReserve();
            render().closeFrameReserve();
            mDraw.beginFrame(mItems.data(), u32(mItems.size()));
            mDraw.setViewportNumber(0);
        }
        bind(frames[f].mpTarget);
        mDraw.setViewport(whole());
        mDraw.bindObject(kSourceSlot, frames[f].mpSource);
        ASSERT_TRUE(mDraw.replayCache(cache));
        ASSERT_EQ(mDraw.getItemCount(), 1u);
        const DrawCommand& command = commandAt(0);
        replayed[f] = &command;
        EXPECT_TRUE(render().isCacheMemory(&command));
        ASSERT_NE(command.mpTargets, nullptr);
        EXPECT_EQ(command.mpTargets->mpColour[0], frames[f].mpTarget->getRenderTargetView(0));
        ASSERT_NE(command.mpShader, nullptr);
        EXPECT_TRUE(render().isCacheMemory(command.mpShader)) << "the shader record is the buffer's own copy";
        const ShaderBinding& binding = *command.mpShader;
        const void* bound = nullptr;
        for (u32 i = 0; i < binding.mpProgram->mObjectCount; ++i) {
            if ((binding.mpProgram->mpObjects[i] & 0xFFF) == kSourceSlot) bound = binding.values()[i];
        }
        EXPECT_EQ(bound, frames[f].mpSource);
    }
    EXPECT_NE(replayed[0], replayed[1]) << "the two parities replay from two buffers";
    EXPECT_EQ(replayed[0], replayed[2]);
}

TEST_F(CommandCacheTest, OnlyAnotherIdentityOfAValidationSlotInvalidatesTheCache) {
    CommandCache* cache = captureCopy(source());
    ASSERT_NE(cache, nullptr);
    ASSERT_GT(cache->getValidationCount(), 0u);
    EXPECT_EQ(cache->getHash(), cache->computeHash(&mDraw.getSlot(0)));
    for (u32 i = 0; i < cache->getValidationCount(); ++i) {
        const u32 slot = cache->getValidationSlot(i);
        SCOPED_TRACE(slot);
        for (const u32 never : CommandCache::UNVALIDATED) EXPECT_NE(slot, never);
        const sShader2::Slot saved = mDraw.getSlot(slot);
        static const u32 kOtherValue = 0;
        mDraw.setSlot(slot, &kOtherValue, saved.mWord);
        EXPECT_TRUE(cache->isValid(mDraw)) << "the same identity with another value";
        mDraw.setSlot(slot, saved.mpValue, saved.mWord ^ 0x1000);
        EXPECT_FALSE(cache->isValid(mDraw)) << "another name hash";
        mDraw.setSlot(slot, saved.mpValue, (saved.mWord & ~0xFFFu) | ((saved.mWord + 1) & 0xFFF));
        EXPECT_TRUE(cache->isValid(mDraw)) << "the slot bits are not hashed";
        mDraw.setSlot(slot, saved.mpValue, saved.mWord);
    }
    EXPECT_TRUE(cache->isValid(mDraw));
}

TEST_F(CommandCacheTest, TheEnabledSetIsSizedByTheHighestSerialAndLeavesCommandsOut) {
    RenderTargetState targets{};
    targets.mFlags = 1;
    DrawCommand command{};
    command.mWord = makeCommandWord(kCommandDraw, 100);
    command.mpTargets = &targets;
    const SortItem item{12u << 27 | 3, &command};
    CommandCache* cache = allocate<CommandCache>(&item, 1u, &mDraw.getSlot(0));
    ASSERT_NE(cache, nullptr);
    mCaches.push_back(cache);
    ASSERT_TRUE(cache->isBuilt());
    EXPECT_EQ(cache->getKeptCount(), 1u);
    EXPECT_TRUE(cache->isEnabled(100));
    EXPECT_FALSE(cache->isEnabled(128)) << "beyond the set";
    const DrawCommand& copy = *static_cast<const DrawCommand*>(cache->getItems()[0].mpCommand);
    EXPECT_NE(copy.mpTargets, &targets) << "the records are copied into the cache";
    ASSERT_TRUE(cache->replay(mDraw));
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    EXPECT_EQ(mDraw.getItem(0)->mKey, item.mKey);
    cache->setEnabled(100, false);
    ASSERT_TRUE(cache->replay(mDraw));
    EXPECT_EQ(mDraw.getItemCount(), 1u);
    CommandCache* empty = CommandCache::create();
    ASSERT_NE(empty, nullptr);
    mCaches.push_back(empty);
    EXPECT_FALSE(empty->isBuilt());
    EXPECT_FALSE(empty->replay(mDraw));
}

TEST_F(CommandCacheTest, MoreThanThirtyTwoPatchedSlotsBuildNoCache) {
    // Parameters of the package that are neither kept by a second text nor
    // by their group.
    std::vector<u32> slots;
    for (u32 slot = 1; slot < mpShader->getObjectNum() && slots.size() < 33; ++slot) {
        const nShader::Object* object = mpShader->getObject(slot);
        if (object == nullptr || object->mpSecond != nullptr) continue;
        if (std::find(std::begin(CommandCache::KEPT_GROUPS), std::end(CommandCache::KEPT_GROUPS), object->mGroup) !=
            std::end(CommandCache::KEPT_GROUPS)) {
            continue;
        }
        slots.push_back(slot);
    }
    ASSERT_EQ(slots.size(), 33u);
    KxShaderProgram program;
    program.mpObjects = slots.data();
    program.mObjectCount = 33;
    struct Binding {
        ShaderBinding mHead;
        const void* mValues[33];
    } binding{};
    binding.mHead.mpProgram = &program;
    RenderTargetState targets{};
    DrawCommand command{};
    command.mWord = makeCommandWord(kCommandDraw, 0);
    command.mpTargets = &targets;
    command.mpShader = &binding.mHead;
    const SortItem item{0, &command};
    CommandCache* full = allocate<CommandCache>(&item, 1u, &mDraw.getSlot(0));
    ASSERT_NE(full, nullptr);
    mCaches.push_back(full);
    EXPECT_EQ(full->measure(&item, 1, &mDraw.getSlot(0)), 0u);
    EXPECT_FALSE(full->isBuilt());
    EXPECT_FALSE(full->replay(mDraw));
    program.mObjectCount = 32;
    EXPECT_GT(full->measure(&item, 1, &mDraw.getSlot(0)), 0u);
    ASSERT_TRUE(full->build(&item, 1, &mDraw.getSlot(0)));
    EXPECT_EQ(full->getPatchCount(), 32u);
}

}  // namespace
