#include "game/app/sAppSaveData.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "render/device/sAppRender.h"

KX_DEFINE_CLASS(sAppSaveData, sSavedataEx, 0);

void sAppSaveData::update() {
    kxTraceCall("sAppSaveData", "update");
    sSavedataEx::update();
}
void sAppSaveData::setup() { kxTraceCall("sAppSaveData", "setup"); }

void sAppSaveData::applyEnvOption() {
    kxTraceCall("sAppSaveData", "applyEnvOption");
    sAppRender* render = sAppRender::getInstance();
    if (render == nullptr) return;
    const s32 position = mEnvOption.load() ? mEnvOption.mResolution : render->getDefaultPosition();
    if (position != -1) render->setDisplayMode(position);
    render->setScreenMode(mEnvOption.mScreenMode == 1 ? sRender::SCREEN_MODE_FULLSCREEN : sRender::SCREEN_MODE_WINDOW);
    render->setAntiAliasMode(mEnvOption.mAntiAliasing != 0 ? ANTI_ALIAS_ON : 0);
    render->setVerticalSync(mEnvOption.mVerticalSync != 0);
}
