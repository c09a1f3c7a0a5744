#include "game/gui/story/uPageNoGUI.h"

#include <cstdio>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(uPageNoGUI, uAppGUI, 0);

namespace {

cGUIObjMessage* messageUnder(cGUIInstance* instance, u32 id) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    cGUIObject* object = root != nullptr ? root->findById(id) : nullptr;
    return kxCast<cGUIObjMessage>(object);
}

void placeAt(cGUIInstance* instance, f32 x, f32 y) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstNull::DTI)) return;
    static_cast<cGUIInstNull*>(instance)->setPosX(x);
    static_cast<cGUIInstNull*>(instance)->setPosY(y);
}

}  // namespace

uPageNoGUI::uPageNoGUI() : uAppGUI(LAYOUT) {}

void uPageNoGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, &mpParent));
    list.add(KxProperty::accessor<&uPageNoGUI::getPageProperty, &uPageNoGUI::setPage>(this, "Page", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&uPageNoGUI::getPageMaxProperty, &uPageNoGUI::setPageMax>(this, "PageMax",
                                                                                          KX_PROP_TYPE_S32));
}

void uPageNoGUI::writeText(cGUIObjMessage* object, std::string& kept, const char* text) {
    kept = text;
    if (object != nullptr) object->setMessage(text, u32(std::strlen(text)), 0);
}

void uPageNoGUI::writeNumber(cGUIObjMessage* object, std::string& kept, s32 value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    writeText(object, kept, text);
}

void uPageNoGUI::init() {
    uAppGUI::init();
    setPriority(DRAW_PRIORITY);
    mpParent = findInstance(INSTANCE_ROOT);
    placeAt(mpParent, 600.0f, 340.0f);
    if (mpParent != nullptr) mpParent->setVisible(false);
    mpFrame = findInstance(INSTANCE_FRAME);
    for (u32 id : {4u, 5u})
        if (cGUIInstance* instance = findInstance(id)) setInstanceSequence(instance, SEQ_HIDDEN);
    mpPageObject = messageUnder(mpFrame, OBJECT_PAGE);
    mpTotalObject = messageUnder(mpFrame, OBJECT_TOTAL);
    mpSeparatorObject = messageUnder(mpFrame, OBJECT_SEPARATOR);
    std::string separator;
    writeText(mpSeparatorObject, separator, "/");
    setPage(0);
    writeText(mpTotalObject, mTotalText, "100");
    setShown(true);
    mPageMax = 99;
    setRoutine(ROUTINE_IDLE);
}

void uPageNoGUI::setPage(s32 n) {
    mPage = n;
    writeNumber(mpPageObject, mPageText, n + 1);
}

void uPageNoGUI::setPageMax(s32 n) {
    mPageMax = n;
    writeNumber(mpTotalObject, mTotalText, n + 1);
    setShown(n != 0);
}

void uPageNoGUI::show(s32 mode) {
    if (mpParent == nullptr) return;
    writeNumber(mpPageObject, mPageText, mPage + 1);
    writeNumber(mpTotalObject, mTotalText, mPageMax + 1);
    mpParent->setVisible(true);
    if (mpFrame != nullptr) setInstanceSequence(mpFrame, SEQ_APPEAR);
    mMode = mode;
    if (mode == 0) placeAt(mpParent, 1440.0f, 764.0f);
    setRoutine(ROUTINE_APPEARING);
}

void uPageNoGUI::hide() {
    if (mpParent == nullptr) return;
    if (mpFrame != nullptr) setInstanceSequence(mpFrame, SEQ_DISAPPEAR);
    mpParent->setVisible(false);
    setRoutine(ROUTINE_DISAPPEARING);
}

void uPageNoGUI::nextPage() {
    setPage(mPage + 1 > mPageMax ? 0 : mPage + 1);
    mArrowBits = 0;
}

void uPageNoGUI::previousPage() {
    setPage(mPage - 1 < 0 ? mPageMax : mPage - 1);
    mArrowBits = 0;
}

void uPageNoGUI::setRootPosition(const KxVector4& position) {
    if (mpParent != nullptr && mpParent->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(mpParent)->setPosition(position);
}

void uPageNoGUI::move() {
    uAppGUI::move();
    const u32 routine = getRoutine();
    if (routine != ROUTINE_APPEARING && routine != ROUTINE_DISAPPEARING) return;
    if (mpFrame != nullptr && !mpFrame->isFinished()) return;
    if (mpFrame != nullptr) setInstanceSequence(mpFrame, SEQ_IDLE);
    if (routine == ROUTINE_DISAPPEARING && mpParent != nullptr) mpParent->setVisible(false);
    setRoutine(ROUTINE_IDLE);
}

void uPageNoGUI::draw(cDraw& draw) {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::getCurrent();
    if (ctrl != nullptr && ctrl->mState == uSubPanelCtrlGUI::STATE_BACKLOG) return;
    uAppGUI::draw(draw);
}
