#include "game/app/sGuideSample.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(sGuideSample, cSystem, 0);

namespace {
// "内部文言の初期化" as the engine's Shift-JIS bytes.
constexpr const char* kResetTexts = "\x93\xE0\x95\x94\x95\xB6\x8C\xBE\x82\xCC\x8F\x89\x8A\xFA\x89\xBB";
}  // namespace

sGuideSample* sGuideSample::mpInstance = nullptr;

sGuideSample::sGuideSample() {
    mThreaded = true;
    mpInstance = this;
}

sGuideSample::~sGuideSample() {
    hold(nullptr);
    if (mpInstance == this) mpInstance = nullptr;
}

void sGuideSample::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::event<&sGuideSample::resetTexts>(this, kResetTexts));
}

void sGuideSample::next() {
    lock();
    if (mpClient != nullptr) mpClient->onNext();
    unlock();
}

void sGuideSample::hold(Client* client) {
    if (client == mpClient) return;
    delete mpClient;
    mpClient = client;
}
