#include "game/script/commands/ScreenEffectSupport.h"

#include <algorithm>

#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"

namespace nScreenEffects {

namespace {

constexpr f32 kVolumeTimes[] = {60, 100, 200, 400, 800, 1000, 2000, 3000, 4000, 0};
constexpr s32 kEndSteps[] = {5, 5, 7, 6, 7, 6, 8, 8, 10, 9, 10, 9};
constexpr KxVector4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// Colours the background fader makes from HSL (hue in sixths, lightness,
// saturation, alpha).
constexpr KxVector4 HSL_COLOUR_5{3.690073f, 0.4953947f, 0.549637f, 0.595642f};
constexpr KxVector4 HSL_COLOUR_7{0.0f, 0.5f, 0.0f, 1.0f};

KxVector4 toFloats(KxColor c) { return {f32(c.r) / 255.0f, f32(c.g) / 255.0f, f32(c.b) / 255.0f, f32(c.a) / 255.0f}; }

}  // namespace

f32 getVolumeLevel(s32 index) { return 1.0f - 0.1f * f32(std::clamp(index, 0, 10)); }

f32 getVolumeTime(s32 index) { return index >= 0 && index < 10 ? kVolumeTimes[index] : 0.0f; }

KxColor toColor8(const KxVector4& colour) { return uScrnFader::toColor8(colour); }

void startBgFaderColor(KxColor colour, f32 frames) {
    sAppFade* fade = sAppFade::getInstance();
    if (uBgFader* fader = fade != nullptr ? fade->getBgFader() : nullptr) fader->start(WHITE, toFloats(colour), frames);
}

bool screenFadeColour(s32 colour, KxColor& out) {
    static constexpr KxColor kColours[] = {
        {0, 0, 0, 255}, {255, 255, 255, 255}, {160, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    if (colour < 1 || colour > 5) return false;
    out = kColours[colour - 1];
    return true;
}

bool backgroundFadeColour(s32 colour, bool qk, KxColor& out) {
    switch (colour) {
        case 1: out = {0, 0, 0, 255}; return true;
        case 2: out = {160, 0, 0, 255}; return true;
        case 3: out = {0, 0, 255, 255}; return true;
        case 4: out = {0, 255, 0, 255}; return true;
        case 5: out = toColor8(kxHslToRgb(HSL_COLOUR_5)); return true;
        case 6: out = qk ? KxColor{0, 71, 255, 255} : KxColor{255, 51, 25, 255}; return true;
        case 7:
            if (!qk) return false;
            out = toColor8(kxHslToRgb(HSL_COLOUR_7));
            return true;
        default: return false;
    }
}

s32 fadeTransitionEndStep(s32 bokeh, s32 master, s32 variant) {
    if (bokeh < 0 || bokeh > 1 || master < 0 || master > 2 || variant < 0 || variant > 1) return -1;
    return kEndSteps[6 * bokeh + 2 * master + variant];
}

void startQuakeOnSlot(bool systemPlayer, s32 power, f32 length) {
    sAppEffect* effects = sAppEffect::getInstance();
    uQuakeEffect* quake = effects != nullptr ? effects->getQuakeEffect(systemPlayer ? 1 : 0) : nullptr;
    if (quake != nullptr) quake->start(systemPlayer ? power + 1 : power, length);
}

void startFlashOnSlot(bool systemPlayer) {
    sAppEffect* effects = sAppEffect::getInstance();
    uFlashEffect* flash = effects != nullptr ? effects->getFlashEffect(systemPlayer ? 1 : 0) : nullptr;
    if (flash != nullptr) flash->start(1, 4.0f, 0.0f);
}

}  // namespace nScreenEffects
