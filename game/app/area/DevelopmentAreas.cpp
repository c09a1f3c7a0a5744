#include "game/app/area/DevelopmentAreas.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/story/uParallaxGUITest.h"
#include "game/scenario/sScenario.h"
#include "game/unit/sAppUnit.h"
#include "registry/KxClassRegistry.h"

KX_DEFINE_CLASS(aDTICheck, cArea, 0);
KX_DEFINE_CLASS_NAMED(nQK::aTest, "aTest", aAppArea, 0);
KX_DEFINE_CLASS_NAMED(nQK::aBackLogTest, "aBackLogTest", nQK::aTest, 0);
KX_DEFINE_CLASS_NAMED(nQK::aLoadingIconGUITest, "aLoadingIconGUITest", nQK::aTest, 0);
KX_DEFINE_CLASS_NAMED(nQK::aMessageTest, "aMessageTest", nQK::aTest, 0);
KX_DEFINE_CLASS_NAMED(nQK::aPageNoGUITest, "aPageNoGUITest", nQK::aTest, 0);
KX_DEFINE_CLASS_NAMED(nQK::aParallaxGUITest, "aParallaxGUITest", nQK::aTest, 0);
KX_CLASS_VX_COPY(nVX::aTest);
KX_DEFINE_CLASS_NAMED(nVX::aTest, "aTest", aAppArea, 0);
KX_CLASS_VX_COPY(nVX::aBackLogTest);
KX_DEFINE_CLASS_NAMED(nVX::aBackLogTest, "aBackLogTest", nVX::aTest, 0);
KX_CLASS_VX_COPY(nVX::aLoadingIconGUITest);
KX_DEFINE_CLASS_NAMED(nVX::aLoadingIconGUITest, "aLoadingIconGUITest", nVX::aTest, 0);
KX_CLASS_VX_COPY(nVX::aMessageTest);
KX_DEFINE_CLASS_NAMED(nVX::aMessageTest, "aMessageTest", nVX::aTest, 0);
KX_CLASS_VX_COPY(nVX::aPageNoGUITest);
KX_DEFINE_CLASS_NAMED(nVX::aPageNoGUITest, "aPageNoGUITest", nVX::aTest, 0);
KX_CLASS_VX_COPY(nVX::aParallaxGUITest);
KX_DEFINE_CLASS_NAMED(nVX::aParallaxGUITest, "aParallaxGUITest", nVX::aTest, 0);

namespace {

constexpr u32 kBackLogId = 2;
constexpr u32 kLinesStep = 10;
constexpr u32 kShowButton = 3;
constexpr u32 kHideButton = 4;
constexpr u64 kGUIGroup = 0x80000;

uLoadingIconGUI* loadingIcon() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekLoadingIconGUI() : nullptr;
    return kxCast<uLoadingIconGUI>(unit);
}

void closeAllGUIs() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->closeAll();
}

}  // namespace

// ---- aDTICheck ----

bool aDTICheck::descendsInto(const char* name) {
    if (name == nullptr) return false;
    if (name[0] == 't' || std::strcmp(name, "cTool") == 0) return false;
    const char* xml = std::strstr(name, "Xml");
    return xml == nullptr || (xml[3] != '\0' && xml[3] != ':');
}

u32 aDTICheck::walk(const KxDTI* root) {
    u32 visited = 0;
    const KxDTI* record = root != nullptr ? root->getFirstChild() : nullptr;
    while (record != nullptr) {
        ++visited;
        if (record->getFirstChild() != nullptr && descendsInto(record->getName())) {
            record = record->getFirstChild();
            continue;
        }
        // Up to the nearest record with a next sibling, stopping at the root.
        while (record != root && record->getNextSibling() == nullptr) record = record->getParent();
        record = record != root ? record->getNextSibling() : nullptr;
    }
    return visited;
}

bool aDTICheck::prepare() {
    mVisited = walk(&KxObject::DTI);
    return true;
}

// ---- The test areas ----

template <class Test>
void tBackLogTest<Test>::enter() {
    this->aAppArea::enter();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->open(kBackLogId);
}

template <class Test>
void tBackLogTest<Test>::update() {
    const u32 step = getStep();
    if (step < kLinesStep) {
        this->mRno = (this->mRno & ~0xFFu) | (step + 1);
        return;
    }
    if (step != kLinesStep) return;
    const sScenario* scenario = sScenario::getCurrent();
    const s32 script = scenario != nullptr ? scenario->getGlobalScriptNo(0, 0) : 0;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekBackLogGUI() : nullptr;
    if (unit != nullptr && unit->isKindOf(&uBackLogGUI::DTI)) {
        auto* log = static_cast<uBackLogGUI*>(unit);
        for (s32 message : {0, 1}) {
            if (this->episodeSet() == 2) log->addLineQK(script, message, 0, 0, 0, 1, 0, 0);
            else log->addLineVX(script, message, 0, 0, 0, 1, 0, 0);
        }
        log->open();
    }
    this->mRno = (this->mRno & ~0xFFu) | (kLinesStep + 1);
}

template <class Test>
void tLoadingIconGUITest<Test>::update() {
    uLoadingIconGUI* icon = loadingIcon();
    if (icon == nullptr) return;
    if (nAreaService::isTrigger(kShowButton)) icon->show(true);
    if (nAreaService::isTrigger(kHideButton)) icon->hide(true);
}

template <class Test>
void tLoadingIconGUITest<Test>::leave() {
    closeAllGUIs();
    this->aAppArea::leave();
}

template <class Test>
void tMessageTest<Test>::enter() {
    this->aAppArea::enter();
    mStep = 0;
}

template <class Test>
void tMessageTest<Test>::leave() {
    closeAllGUIs();
    this->aAppArea::leave();
}

template <class Test>
void tGUITest<Test>::enter() {
    auto* gui = static_cast<cUnit*>(guiClass()->newInstance());
    sAppUnit* units = sAppUnit::getInstance();
    if (gui != nullptr) {
        if (units != nullptr && units->addUnit(sAppUnit::LINE_GUI, gui, &kGUIGroup)) mpGUI.set(gui);
        else kxDelete(gui);
    }
    this->aAppArea::enter();
}

template <class Test>
void tGUITest<Test>::leave() {
    closeAllGUIs();
    this->aAppArea::leave();
}

template <class Test>
KxDTI* tPageNoGUITest<Test>::guiClass() const {
    return &uPageNoGUI::DTI;
}

template <class Test>
KxDTI* tParallaxGUITest<Test>::guiClass() const {
    return &uParallaxGUITest::DTI;
}

template class tBackLogTest<nQK::aTest>;
template class tLoadingIconGUITest<nQK::aTest>;
template class tMessageTest<nQK::aTest>;
template class tGUITest<nQK::aTest>;
template class tPageNoGUITest<nQK::aTest>;
template class tParallaxGUITest<nQK::aTest>;
template class tBackLogTest<nVX::aTest>;
template class tLoadingIconGUITest<nVX::aTest>;
template class tMessageTest<nVX::aTest>;
template class tGUITest<nVX::aTest>;
template class tPageNoGUITest<nVX::aTest>;
template class tParallaxGUITest<nVX::aTest>;
