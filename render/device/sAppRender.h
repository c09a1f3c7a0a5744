#pragma once
// The game's render system: the render system with the game's arguments.
// The game's display-mode table joins it with the display modes.
#include "render/device/sRender.h"

class sAppRender : public sRender {
    KX_DECLARE_CLASS(sAppRender)

public:
    // The shell's stand-in, without a device.
    sAppRender() = default;
    sAppRender(u32 flags, u32 commandBytes, u32 unusedBytes, u32 vertexRingBytes, u32 indexRingBytes, u32 hdrFormat,
               u32 antiAliasMode, u32 sceneAttributes)
        : sRender(flags, commandBytes, unusedBytes, vertexRingBytes, indexRingBytes, hdrFormat, antiAliasMode,
                  sceneAttributes) {}
    // The class record's instance, with the same arguments as sRender's.
    static KxObject* create(const KxDTI& record) { return createWithDefaults<sAppRender>(record); }
};
