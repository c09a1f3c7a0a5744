// Loads fuzzer bytes as a GUI style table (seeded with the table that
// kx_gui_text_fixture writes): a loaded table finds every style of an id from
// 1 to MAX_ID (and no other) by its id, looks up every name, every name lies
// inside the image and ends there, and a load that fails leaves nothing
// loaded.
#include <cstdint>
#include <cstring>

#include "core/object/KxObject.h"
#include "gui/style/rGUIStyle.h"
#include "GUITextFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rGUIStyle* styles = kxNew<rGUIStyle>();
    const bool loaded = loadFuzzBytes(*styles, data, size);
    if (loaded != styles->isImageLoaded()) __builtin_trap();
    for (u32 i = 0; i < styles->getStyleCount(); ++i) {
        const rGUIStyle::Style& style = styles->getStyles()[i];
        const bool searchable = style.mId != 0 && style.mId <= rGUIStyle::MAX_ID;
        if (searchable != (styles->findStyle(style.mId) != nullptr)) __builtin_trap();
        if (style.mpName != nullptr) {
            volatile size_t length = std::strlen(style.mpName);
            (void)length;
            (void)styles->findStyleByName(style.mpName);
        }
    }
    (void)styles->findStyle(0);
    (void)styles->findStyleByName("RED");
    (void)styles->findStyleByName(nullptr);
    (void)styles->getStyleKey();
    styles->releaseData();
    if (styles->getStyleCount() != 0 || styles->findStyle(1) != nullptr) __builtin_trap();
    kxDelete(styles);
    return 0;
}
