// Arbitrary 980- and 972-byte player blocks restored into the script
// players of both sets with the sample scripts loaded, then run for some
// frames and stored again: every count, offset, index and the waiting
// opcode of a block are outside data (ScriptSaveFuzzSupport.h). With
// KX_FUZZ_WRITE_SEEDS set it writes an input of each set whose block was
// saved in the middle of the sample's first page ("qk.psave", "vx.psave")
// there and exits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GUITextFuzzSupport.h"
#include "core/io/KxFileSystem.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "game/script/ScriptSaveFuzzSupport.h"
#include "platform/fs/FileOps.h"

namespace {

struct Systems {
    sAppGUI* mpGui = fuzzGUI<sAppGUI>();
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    sAppResource* mpResource = nullptr;
    nScriptSaveFuzz::Harness* mpHarness = nullptr;

    // The resource manager works in a scratch folder of its own.
    Systems() {
        char pattern[] = "/tmp/kx-fuzz-save-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        std::error_code ignored;
        std::filesystem::create_directories(std::string(pattern) + "/resource", ignored);
        std::filesystem::create_directories(std::string(pattern) + "/nativeDX11x64/archive", ignored);
        if (::chdir(pattern) != 0) std::abort();
        std::string engine;
        nFs::getCurrentDirectory(engine);
        kxSetCurrentDirectory(engine.c_str());
        mpResource = kxNew<sAppResource>();
        mpHarness = new nScriptSaveFuzz::Harness(*mpResource, *mpLauncher);
        if (!mpHarness->isReady()) std::abort();
    }
};

Systems& systems() {
    static Systems made;
    return made;
}

void writeSeedsWhenAsked(nScriptSaveFuzz::Harness& harness, const std::string& folder) {
    bool written = true;
    for (bool vx : {false, true}) {
        const std::vector<uint8_t> input = harness.seedInput(vx);
        FILE* file = std::fopen((folder + (vx ? "/vx.psave" : "/qk.psave")).c_str(), "wb");
        written = written && file != nullptr && std::fwrite(input.data(), input.size(), 1, file) == 1;
        if (file != nullptr) std::fclose(file);
    }
    std::exit(written ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The seeds' folder is taken before the systems move into their own.
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    const std::string seeds = folder != nullptr ? folder : "";
    if (!seeds.empty()) writeSeedsWhenAsked(*systems().mpHarness, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    systems().mpHarness->run(data, size);
    return 0;
}
