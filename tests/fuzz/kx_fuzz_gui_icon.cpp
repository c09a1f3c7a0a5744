// Loads fuzzer bytes as an icon table (seeded with the table that
// kx_gui_text_fixture writes); a loaded table is copied into the GUI system,
// every name is found again there, and what it saves loads again.
#include <cstdint>

#include "core/object/KxObject.h"
#include "gui/font/rGUIIconInfo.h"
#include "GUITextFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    sGUI* gui = fuzzGUI();
    rGUIIconInfo* icons = kxNew<rGUIIconInfo>();
    if (loadFuzzBytes(*icons, data, size)) {
        gui->setIconInfo(icons);
        const sGUI::NamedValue* copy = gui->getIconTable();
        for (u32 i = 0; copy != nullptr && i < icons->getEntryCount(); ++i) {
            if (gui->findNamedValue(copy, icons->getTable()[i].mpName) == 0xFFFFFFFFu &&
                icons->getTable()[i].mValue != 0xFFFFFFFFu) {
                // A name given twice answers its first value; never none.
                __builtin_trap();
            }
        }
        gui->setIconInfo(nullptr);
        const std::vector<uint8_t> saved = saveFuzzResource(*icons);
        rGUIIconInfo* again = kxNew<rGUIIconInfo>();
        if (!loadFuzzBytes(*again, saved.data(), saved.size()) || saveFuzzResource(*again) != saved) __builtin_trap();
        kxDelete(again);
    }
    icons->releaseData();
    kxDelete(icons);
    return 0;
}
