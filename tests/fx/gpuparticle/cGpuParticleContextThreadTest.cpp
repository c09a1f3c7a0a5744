#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "fx/gpuparticle/cGpuParticleContext.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "render/device/cDraw.h"

namespace {

struct GpuThreadTestDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

}  // namespace

// Draw workers fill one context at once, each through its own draw context.
TEST(cGpuParticleContextThreadTest, DrawWorkersFillTheirOwnListsAtOnce) {
    constexpr u32 kWorkers = 6;
    constexpr u32 kRecords = 40;
    std::unique_ptr<sGpuParticle, GpuThreadTestDeleter> gpu{kxNew<sGpuParticle>()};
    cGpuParticleContext* context = gpu->createContext(kRecords);
    ASSERT_NE(context, nullptr);
    cDraw draws[kWorkers];
    for (u32 frame = 0; frame < 3; ++frame) {
        gpu->beginFrame();
        std::vector<std::thread> workers;
        for (u32 w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                cDraw& draw = draws[w];
                if (context->beginFill(draw) != 0) return;
                u8 record[32] = {u8(w)};
                for (u32 i = 0; i < kRecords / 2 + w; ++i) context->addParticle(draw, record);
                const u32 words[2] = {0, 0};
                context->submit(draw, 1, kRecords, words, 5);
            });
        }
        for (std::thread& t : workers) t.join();
        for (u32 w = 0; w < kWorkers; ++w) {
            const cGpuParticleContext::List* list = context->findList(draws[w]);
            ASSERT_NE(list, nullptr) << w;
            EXPECT_EQ(list->mHeld, kRecords / 2 + w);
            EXPECT_EQ(list->mpRecords[0], w);
            EXPECT_EQ(list->mSubmit.mCount, kRecords / 2 + w);
        }
    }
}
