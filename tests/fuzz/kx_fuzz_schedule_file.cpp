// Loads the input as a schedule and, when it loads, plays it for a few
// frames forwards and backwards with a unit manager present: no offset,
// count or index of the file may lead outside the loaded block.
#include <cstdint>
#include <vector>

#include "app/unit/rScheduler.h"
#include "app/unit/sUnit.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<u8> bytes(data, data + size);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rScheduler* schedule = kxNew<rScheduler>();
    if (schedule->load(stream)) {
        sUnit* units = kxNew<sUnit>();
        uScheduler* scheduler = kxNew<uScheduler>();
        scheduler->setScheduler(schedule);
        scheduler->setPause(false);
        for (u32 frame = 0; frame < 8; ++frame) scheduler->move();
        scheduler->mSpeed = -1.5f;
        for (u32 frame = 0; frame < 8; ++frame) scheduler->move();
        scheduler->setMarkerFrame(3.0f);
        scheduler->setMarkerNo(1);
        kxDelete(scheduler);
        kxDelete(units);
    }
    kxDelete(schedule);
    return 0;
}
