#pragma once
// The volume draws a light records in one draw of it: the draw context's
// record log names the light once a volume draw.
#include "fx/light/uLight.h"
#include "render/device/cDraw.h"

inline u32 lightVolumeDraws(cDraw& draw, uLight* light) {
    draw.clearRecords();
    light->draw(draw);
    u32 count = 0;
    for (u32 i = 0; i < draw.getRecordCount(); ++i) count += draw.getRecord(i) == light ? 1 : 0;
    return count;
}
