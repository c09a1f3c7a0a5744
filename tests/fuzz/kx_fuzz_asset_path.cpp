// Random paths through the launcher's set mapping and the language
// substitution of the game's resource manager, for every language, voice
// language and set value: the result must be bounded and terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "gui/system/GUIEnumerations.h"
#include "core/memory/KxAllocatorSlots.h"
#include "gui/system/sGUI.h"

namespace {

// A GUI system made with settings, as the game's main system makes it.
sGUI* makeGUI() {
    void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
    return ::new (block) sGUI(sGUI::Settings{16, 1024, 1024, 0});
}

sLauncher* gLauncher = nullptr;
sGUI* gGUI = nullptr;

void check(const char* out, size_t limit) {
    if (out == nullptr) return;
    if (strnlen(out, limit + 1) > limit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gLauncher == nullptr) {
        gLauncher = kxNew<sLauncher>();
        gGUI = makeGUI();
    }
    if (size < 3) return 0;
    const std::string path(reinterpret_cast<const char*>(data + 3), size - 3);  // may hold NULs: C text ends there
    gLauncher->changeEpisodeSet(data[0] % 5);
    gGUI->setLanguage(data[1] % nGUI::LANGUAGE_NUM, sAppResource::LANGUAGE_TEXT);
    gGUI->setLanguage(data[2] % nGUI::LANGUAGE_NUM, sAppResource::LANGUAGE_VOICE);
    KxString out;
    check(gLauncher->mapAssetPath(out, path.c_str()), path.size() + 16);
    char buffer[sAppResource::PATH_SIZE];
    for (const char* name : {"rTexture", "rSoundBank", "rSoundStreamRequest", "rArchive"}) {
        KxString mapped;
        check(sAppResource::resolvePath(KxObject::DTI.findByName(name), path.c_str(), buffer, mapped),
              sAppResource::PATH_SIZE + 16);
    }
    return 0;
}
