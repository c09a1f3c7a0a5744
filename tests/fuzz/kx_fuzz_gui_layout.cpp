// Loads fuzzer bytes as a GUI layout (seeded with the fixture command's
// sample layout) with a GUI system whose class tables bind parameters and no
// resource manager, so nothing referenced is found; then looks records up and
// releases the data.
#include <cstdint>
#include <new>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"

namespace {

sGUI* gui() {
    static sGUI* instance = [] {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        return ::new (block) sGUI(sGUI::Settings{64, 4096, 4096, 1});
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    gui();
    std::vector<uint8_t> bytes(data, data + size);
    rGUI* layout = kxNew<rGUI>();
    if (layout->loadImage(bytes.data(), static_cast<u32>(bytes.size()))) {
        for (u32 id = 0; id < 8; ++id) {
            layout->findAnimation(id);
            layout->findTexture(id);
            layout->findFileObject(id);
        }
    }
    layout->releaseData();
    kxDelete(layout);
    return 0;
}
