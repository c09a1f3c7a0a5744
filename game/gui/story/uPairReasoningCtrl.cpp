#include "game/gui/story/uPairReasoningCtrl.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uPairReasoningCtrl, uAppUnit, 0);

uPairReasoningCtrl* uPairReasoningCtrl::mpInstance = nullptr;

// The first controller made is the instance until it goes.
uPairReasoningCtrl::uPairReasoningCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uPairReasoningCtrl::~uPairReasoningCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

uPairReasoningCtrl* uPairReasoningCtrl::createInstance() {
    return mpInstance != nullptr ? mpInstance : kxNew<uPairReasoningCtrl>();
}
