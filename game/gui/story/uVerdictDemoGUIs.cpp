#include "game/gui/story/uVerdictDemoGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uGuiltyDemoGUI, uDemoGUI, 0);
KX_DEFINE_CLASS(uNotGuiltyDemoGUI, uDemoGUI, 0);

namespace {
// The routine falls back to 0 once the demo's frames are played.
template <class Demo>
void stepDemo(Demo& demo) {
    if (demo.mPlayLeft > 0 && --demo.mPlayLeft == 0) demo.mRno &= ~0xFFu;
}
}  // namespace

void uGuiltyDemoGUI::move() { stepDemo(*this); }
void uNotGuiltyDemoGUI::move() { stepDemo(*this); }
