#include "physics/rigid/nPhysicsPairSort.h"

#include <bit>
#include <cstring>
#include <utility>

#include "physics/rigid/nPhysicsKeySort.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

constexpr u32 kPairSortRecordWords = 8;
constexpr u32 kPairSortRecordBytes = kPairSortRecordWords * 4;
constexpr u32 kPairSortWorkerMax = 16;

struct PairSortContext {
    u32* mpKeys[2] = {};      // sorted keys, then merge output
    u32* mpPayloads[2] = {};  // payloads in the same order
    u32* mpWork = nullptr;    // the key sort's work space
    u32 mPadded = 0;
    u32 mShare = 0;
    u32 mWorkerNum = 1;
    u32 mResult = 0;  // which buffer pair holds the final order
};

void sortPairShare(PairSortContext& context, u32 worker) {
    const u32 start = worker * context.mShare;
    // sortKeys leaves the keys in its third array and the payloads in its first.
    sortKeys(context.mpPayloads[0] + start, context.mpWork + start, context.mpKeys[0] + start, context.mShare);
}

void mergePairRuns(PairSortContext& context, u32 worker, u32 run, u32 from) {
    const u32 pair = worker / 2;
    if ((pair + 1) * 2 * run > context.mPadded) return;
    const u32 first = pair * 2 * run;
    const u32* keys = context.mpKeys[from] + first;
    const u32* payloads = context.mpPayloads[from] + first;
    u32* outKeys = context.mpKeys[1 - from] + first;
    u32* outPayloads = context.mpPayloads[1 - from] + first;
    if (worker % 2 == 0) {
        mergeFront(keys, payloads, keys + run, payloads + run, outKeys, outPayloads, run);
    } else {
        mergeBack(keys, payloads, keys + run, payloads + run, outKeys + run, outPayloads + run, run);
    }
}

}  // namespace

void System::sortPairJob(System& system, u32 worker) {
    PairSortContext& context = *static_cast<PairSortContext*>(system.jobContext());
    sortPairShare(context, worker);
    u32 from = 0;
    for (u32 run = context.mShare; run < context.mPadded; run *= 2) {
        system.barrier().wait();
        mergePairRuns(context, worker, run, from);
        from = 1 - from;
    }
    if (worker == 0) context.mResult = from;
}

void padRecordKeys(void* records, u32 count, u32 padded) {
    u8* bytes = static_cast<u8*>(records);
    for (u32 i = count; i < padded; ++i) {
        std::memcpy(bytes + i * kPairSortRecordBytes + (kPairSortRecordWords - 1) * 4, &KEY_SORT_PAD, 4);
    }
}

void copyRecordKeys(const void* records, u32 padded, u32* keys) {
    const u8* bytes = static_cast<const u8*>(records);
    for (u32 i = 0; i < padded; ++i) std::memcpy(&keys[i], bytes + i * kPairSortRecordBytes + (kPairSortRecordWords - 1) * 4, 4);
}

void reorderRecords(void* records, const u32* order, u32 padded, void* copy) {
    u8* bytes = static_cast<u8*>(records);
    u8* copied = static_cast<u8*>(copy);
    std::memcpy(copied, bytes, static_cast<size_t>(padded) * kPairSortRecordBytes);
    for (u32 i = 0; i < padded; ++i) {
        std::memcpy(bytes + i * kPairSortRecordBytes, copied + order[i] * kPairSortRecordBytes, kPairSortRecordBytes);
    }
}

void sortRecords(System& system, void* records, u32 count, const char* label) {
    static_cast<void>(label);  // names the array for profiling only
    if (count == 0) return;
    u32 workers = std::bit_floor(system.workersInUse() == 0 ? 1u : system.workersInUse());
    if (workers > kPairSortWorkerMax) workers = kPairSortWorkerMax;
    const u32 multiple = KEY_SORT_MULTIPLE * workers;
    const u32 padded = (count + multiple - 1) / multiple * multiple;
    if (count <= PAIR_SORT_SINGLE_JOB_MAX) workers = 1;
    PairSortContext context;
    context.mPadded = padded;
    context.mWorkerNum = workers;
    context.mShare = padded / workers;
    padRecordKeys(records, count, padded);
    FrameArena& arena = system.arena();
    const u32 depth = arena.depth();
    auto* copy = static_cast<u8*>(arena.push(padded * kPairSortRecordBytes, 16));
    for (u32*& keys : context.mpKeys) keys = static_cast<u32*>(arena.push(padded * 4, 16));
    for (u32*& payloads : context.mpPayloads) payloads = static_cast<u32*>(arena.push(padded * 4, 16));
    context.mpWork = context.mpKeys[1];  // free until the first merge pass
    copyRecordKeys(records, padded, context.mpPayloads[0]);
    for (u32 i = 0; i < padded; ++i) context.mpWork[i] = i;
    void* outerContext = system.jobContext();
    system.setJobContext(&context);
    const u32 barrierTarget = system.barrier().count();
    system.barrier().setCount(workers);
    system.runParallel(System::sortPairJob, workers);
    system.barrier().setCount(barrierTarget);
    system.setJobContext(outerContext);
    reorderRecords(records, context.mpPayloads[context.mResult], padded, copy);
    while (arena.depth() > depth) arena.pop();
}

}  // namespace nPhysics
