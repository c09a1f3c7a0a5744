#include "game/sound/uAppSePlayer.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(uAppSePlayer, uAppUnit, 0);

namespace {

// Engine strings in Shift-JIS: "SE種類", "SE番号", "イベント".
constexpr char kSeTypeName[] = "SE\x8E\xED\x97\xDE";
constexpr char kSeNoName[] = "SE\x94\xD4\x8D\x86";
constexpr char kEventName[] = "\x83\x43\x83\x78\x83\x93\x83\x67";
// The three members' names, in Japanese, then in English.
constexpr const char* kNames[2][3] = {{kSeTypeName, kSeNoName, kEventName}, {"SEType", "SENo", "Event"}};

s32 currentSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

}  // namespace

uAppSePlayer::uAppSePlayer()
    : mSeType(currentSet() == sLauncher::EPISODE_QK ? sAppSound::QK_SE_BANK_NUM : sAppSound::VX_SE_BANK_NUM) {}

void uAppSePlayer::buildPropertyList(KxPropertyList& list) {
    for (const auto& names : kNames) {
        list.add(KxProperty::accessor<&uAppSePlayer::getSeType, &uAppSePlayer::setSeType>(this, names[0],
                                                                                          KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&uAppSePlayer::getSeNo, &uAppSePlayer::setSeNo>(this, names[1], KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&uAppSePlayer::getEvent, &uAppSePlayer::setEvent>(this, names[2],
                                                                                       KX_PROP_TYPE_U32));
    }
    uAppUnit::buildPropertyList(list);
}

void uAppSePlayer::setEvent(u32 event) {
    mEvent = event;
    sAppSound* sound = sAppSound::getInstance();
    const s32 set = currentSet();
    if (sound == nullptr || (set != sLauncher::EPISODE_QK && set != sLauncher::EPISODE_VX)) return;
    const bool qk = set == sLauncher::EPISODE_QK;
    // The members are unsigned; the sound front reads them as its signed numbers.
    const s32 type = static_cast<s32>(mSeType);
    const s32 number = static_cast<s32>(mSeNo);
    if (event == EVENT_PLAY) qk ? sound->requestSeQK(type, number, nullptr, true) : sound->requestSeVX(type, number, nullptr, true);
    if (event == EVENT_STOP) qk ? sound->stopSeNowQK(type, number) : sound->stopSeNowVX(type, number);
}
