// Arbitrary 980- and 972-byte player blocks restored into the script
// players of both sets with the sample scripts loaded, then run for some
// frames and stored again: every count, offset, index and the waiting
// opcode of a block are outside data (ScriptSaveFuzzSupport.h).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems systems;
    systems.mpHarness->run(data, size);
    return 0;
}
