#include "game/gui/trial/uTestimonyGUI.h"

#include <iterator>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/story/uDemoGUI.h"
#include "game/gui/trial/TrialGuideItems.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"

KX_DEFINE_CLASS(uTestimonyGUI, uAppGUI, 0);

uTestimonyGUI::uTestimonyGUI() : uAppGUI(LAYOUT) {}

void uTestimonyGUI::init() {
    uAppGUI::init();
    setPlay(true);
    cGUIInstance* caption = findInstanceByName("i_caption");
    if (caption == nullptr || !caption->isKindOf(&cGUIInstAnimation::DTI)) return;
    mpCaption = static_cast<cGUIInstAnimation*>(caption);
    setInstanceSequence(mpCaption, SEQUENCE_OFF);
    setMove(false);
    mKind = KIND_TESTIMONY;
    setPlay(false);
    cUnit::setShown(false);
    setDrawView(1);
    setPriority(PRIORITY);
    addGuideItems();
}

void uTestimonyGUI::addGuideItems() {
    nTrialGuide::appendButtonItems(mButtonGuide, GUIDE_BUTTONS, u32(std::size(GUIDE_BUTTONS)));
}

void uTestimonyGUI::showCaption(bool on) {
    setMove(on);
    cUnit::setShown(on);
    setPlay(on);
}

u32 uTestimonyGUI::sequenceFor(u8 kind) {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return 0;
    if (kind == KIND_SECOND) return SEQUENCE_SECOND;
    if (kind != KIND_TESTIMONY) return 0;
    const s32 place = uDemoGUI::scenePlace();
    if (place == 1) return SEQUENCE_PLACE_1;
    if (place == 7 || (place == 23 && set == sLauncher::EPISODE_QK)) return SEQUENCE_PLACE_7;
    return 0;
}

void uTestimonyGUI::setCaption(u8 kind, u8 show) {
    mKind = kind;
    sAppGUI* gui = sAppGUI::getInstance();
    if (show == 0 || mpCaption == nullptr) {
        showCaption(false);
        if (gui != nullptr) gui->removeButtonGuide(this);
        return;
    }
    showCaption(true);
    if (const u32 sequence = sequenceFor(kind); sequence != 0) setInstanceSequence(mpCaption, sequence);
    if (gui != nullptr) gui->setButtonGuide(this, mButtonGuide);
}

void uTestimonyGUI::setShown(u8 show) { showCaption(show != 0 && mpCaption != nullptr); }

void uTestimonyGUI::storeState(u8* record) const {
    record[0] = isShown() ? 1 : 0;
    record[1] = mKind;
}

void uTestimonyGUI::restoreState(const u8* record) { setCaption(record[1], record[0]); }

void uTestimonyGUI::draw(cDraw& draw) {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario != nullptr && scenario->isCaptionHidden()) return;
    uAppGUI::draw(draw);
}
