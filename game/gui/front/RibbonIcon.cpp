#include "game/gui/front/RibbonIcon.h"

#include "game/app/sOption.h"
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

void place(cGUIObj2D* icon, const cGUIObjMessage* caption, const f32 (&heights)[2]) {
    if (icon == nullptr || caption == nullptr) return;
    const sOption* options = sOption::getInstance();
    icon->setPosX(caption->getExtentWidth() - TEXT_MARGIN);
    icon->setPosY(heights[options != nullptr && options->mTextSetting != 0 ? 1 : 0]);
}

}  // namespace nRibbonIcon
