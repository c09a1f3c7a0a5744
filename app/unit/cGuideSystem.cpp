#include "app/unit/cGuideSystem.h"

namespace {

// The interfaces are only ever parts of a guide system, which starts with its
// KxObject part; the cross-cast finds it from either interface.
template <class Interface>
void deleteGuideSystemOf(Interface* part) {
    kxDelete(dynamic_cast<KxObject*>(part));
}

}  // namespace

void cGuideSystemListener::operator delete(cGuideSystemListener* listener, std::destroying_delete_t) {
    deleteGuideSystemOf(listener);
}

void cGuideSystemNotifier::operator delete(cGuideSystemNotifier* notifier, std::destroying_delete_t) {
    deleteGuideSystemOf(notifier);
}

void cGuideSystem::update() { updateGuide(); }

void cGuideSystem::updateGuide() {}
