#include "game/gui/front/RibbonIcon.h"

#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"

namespace nRibbonIcon {

namespace {
constexpr f32 TEXT_MARGIN = 30.0f;
constexpr u32 RISE_STEP = 100;
}  // namespace

void layout(cGUIObjTexture* icon, cGUIObjMessage* caption) {
    if (icon == nullptr || caption == nullptr) return;
    const f32 oldX = icon->getPosX();
    const f32 newX = caption->getExtentWidth() - TEXT_MARGIN;
    icon->setPosX(newX);
    if (oldX > newX) icon->setPosY(icon->getPosY() - f32(u32(oldX - newX) / RISE_STEP));
}

}  // namespace nRibbonIcon
