#include "game/gui/front/uIOSManualGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(uIOSManualGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uIOSManualGUI::cPanel, KxObject, 0);
KX_DEFINE_CLASS(uIOSManualGUI::cArrow, KxObject, 0);
KX_DEFINE_CLASS(uIOSManualGUI::cImage, KxObject, 0);
KX_DEFINE_CLASS(cIOSManualParam, KxObject, 0);

namespace nIOSManual {

constexpr u32 BACK_BUTTON_GUI = 38;

// The texture object of id `id` in the first animation instance of the
// layout that has one (depth first).
cGUIObjTexture* textureById(cGUIInstance* instance, u32 id) {
    for (; instance != nullptr; instance = instance->getNextSibling()) {
        cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
        cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
        if (root != nullptr) {
            if (auto* texture = kxCast<cGUIObjTexture>(root->findById(id))) return texture;
        }
        if (cGUIObjTexture* inner = textureById(instance->getFirstChild(), id)) return inner;
    }
    return nullptr;
}

}  // namespace nIOSManual

const char* const uIOSManualGUI::PANEL_NAMES[PANEL_NUM] = {"i_panel_kihon",   "i_panel_hotei", "i_panel_tantei",
                                                           "i_panel_baishin", "i_panel_kyodo", "i_panel_hozon",
                                                           "i_panel_kenri"};
const u32 uIOSManualGUI::IMAGE_IDS[IMAGE_NUM] = {3, 4, 5};
const u32 uIOSManualGUI::IMAGE_TEXTURES[IMAGE_NUM] = {13, 6, 12};

uIOSManualGUI::uIOSManualGUI() : uAppGUI(LAYOUT) {}

void uIOSManualGUI::init() {
    uAppGUI::init();
    setPriority(DRAW_PRIORITY);
    mpTitle = findInstance("i_title_hyoji");
    mpGenre = findInstance("i_genre_hyoji");
    for (u32 i = 0; i < PANEL_NUM; ++i) {
        mPanels[i].mpInstance = findInstance(PANEL_NAMES[i]);
        if (mPanels[i].mpInstance != nullptr && !mPanels[i].mpInstance->isActive()) mPanels[i].mpInstance->setActive(true);
    }
    mArrows[0].mpInstance = findInstance("i_arrow_LEFT");
    mArrows[1].mpInstance = findInstance("i_arrow_RIGHT");
    for (u32 i = 0; i < IMAGE_NUM; ++i) {
        mImages[i].mpTexture = getRoot() != nullptr ? nIOSManual::textureById(getRoot()->getFirstChild(), IMAGE_IDS[i]) : nullptr;
        if (mImages[i].mpTexture != nullptr) mImages[i].mpTexture->setTexture(IMAGE_TEXTURES[i]);
    }
    mpPageNo = findInstance("i_page_no");
    if (cGUIInstance* back = findInstance("i_return_button")) back->setVisible(false);
    setShown(false);
    mFlag = false;
}

void uIOSManualGUI::move() {
    uAppGUI::move();
    if (mpRoutine != nullptr) mpRoutine(*this);
}

void uIOSManualGUI::requestDelete() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* back = gui != nullptr ? gui->peekGUI(nIOSManual::BACK_BUTTON_GUI) : nullptr;
    if (back != nullptr && (back->mRno & 0xFFu) != 0) back->setRno2();
    uAppGUI::requestDelete();
}

void cIOSManualParam::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBasic", KX_PROP_TYPE_CLASS, &mBasic));
    list.add(KxProperty::field(this, "mCourt", KX_PROP_TYPE_CLASS, &mCourt));
    list.add(KxProperty::field(this, "mDetective", KX_PROP_TYPE_CLASS, &mDetective));
    list.add(KxProperty::field(this, "mOptions", KX_PROP_TYPE_CLASS, &mOptions));
    list.add(KxProperty::field(this, "mRights", KX_PROP_TYPE_CLASS, &mRights));
}
