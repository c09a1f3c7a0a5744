#include "game/gui/framework/uMovieSubtitleGUI.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/screen/ScreenQuads.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uMovieSubtitleGUI, uAppGUI, 0);
KX_DEFINE_CLASS_NAMED(uMovieSubtitleGUI::cOperation, "uMovieSubtitleGUI::cOperation", KxObject, 0);
KX_DEFINE_CLASS(uMovieTextureDraw, cUnit, 0);

// ---- uMovieSubtitleGUI ----

void uMovieSubtitleGUI::cOperation::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "Visible", KX_PROP_TYPE_BOOL, &mVisible));
    list.add(KxProperty::field(this, "ShowType", KX_PROP_TYPE_S32, &mShowType));
    list.add(KxProperty::field(this, "MsgID_0", KX_PROP_TYPE_S32, &mMsgId0));
    list.add(KxProperty::field(this, "MsgID_1", KX_PROP_TYPE_S32, &mMsgId1));
    list.add(KxProperty::field(this, "UpMsgOfs", KX_PROP_TYPE_F32, &mUpMsgOfs));
    list.add(KxProperty::field(this, "DownMsgOfs", KX_PROP_TYPE_F32, &mDownMsgOfs));
}

uMovieSubtitleGUI::uMovieSubtitleGUI() : uAppGUI(LAYOUT) {}

uMovieSubtitleGUI::~uMovieSubtitleGUI() { nAppMessageFile::release(mpMessages); }

void uMovieSubtitleGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOperationData", KX_PROP_TYPE_CLASS, &mOperationData));
}

void uMovieSubtitleGUI::init() {
    uAppGUI::init();
    setDrawView(256);
    setScreenLayer(SCREEN_LAYER);
    setPriority(DRAW_PRIORITY);
    mpNull = findInstance("Null");
    if (mpNull != nullptr && mpNull->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(mpNull)->setDrawPass(2);
    nAppMessageFile::release(mpMessages);
    mpMessages = nAppMessageFile::loadLocalised(MESSAGES);
    mpFilm = findInstance("i_film");
    cGUIObject* text = mpFilm != nullptr ? findChild(mpFilm, "m_c") : nullptr;
    mpText = kxCast<cGUIObjMessage>(text);
    if (mpText != nullptr) mpText->setVisible(false);
}

void uMovieSubtitleGUI::move() {
    uAppGUI::move();
    if (mpText == nullptr) return;
    if (mOperationData.mShowType == 1) {
        mpText->setVisible(false);
        return;
    }
    if (mOperationData.mShowType != 0) return;
    mpText->setVisible(mOperationData.mVisible);
    const s32 id = mOperationData.mMsgId0;
    if (id == mShownMessage) return;
    mShownMessage = id;
    const char* message = mpMessages != nullptr && id >= 0 ? mpMessages->getMessage(u32(id)) : nullptr;
    if (message != nullptr && message[0] != '\0')
        mpText->setMessage(message, u32(std::strlen(message)), 0);
    else
        mpText->clearMessage();
}

bool uMovieSubtitleGUI::isDrawAllowed() {
    const sOption* option = sOption::getInstance();
    return option == nullptr || option->mSubtitleSetting != SUBTITLES_OFF;
}

void uMovieSubtitleGUI::draw(cDraw& draw) {
    if (isDrawAllowed()) uAppGUI::draw(draw);
}

// ---- uMovieTextureDraw ----

namespace {

// Screen primitives of mode 2.
constexpr u32 kMovieScreenMode = 2;
constexpr u32 kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace

uMovieTextureDraw::uMovieTextureDraw(rTexture* texture) : mpTexture(texture) {
    sResource* resources = sResource::getInstance();
    if (mpTexture != nullptr && resources != nullptr) resources->addRef(mpTexture);
}

uMovieTextureDraw::~uMovieTextureDraw() {
    rTexture* texture = mpTexture;
    mpTexture = nullptr;
    if (texture != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(texture);
}

void uMovieTextureDraw::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
}

void uMovieTextureDraw::draw(cDraw& draw) {
    sPrimitive* primitives = sPrimitive::getInstance();
    if (mpTexture == nullptr || primitives == nullptr) return;
    cPrim* prim = primitives->beginScreenPrimitive(draw, kMovieScreenMode, this);
    if (prim == nullptr) return;
    // An identical texture state of this frame is taken again.
    primitiveSelectRecord(*prim, mpTexture);
    // The quad spans the viewport the context draws into.
    const cDraw::Rect viewport = draw.getViewport();
    const f32 w = f32(viewport.mRight - viewport.mLeft);
    const f32 h = f32(viewport.mBottom - viewport.mTop);
    const u16 tw = nScreenQuad::clampTexel(s64(mpTexture->getWidth()));
    const u16 th = nScreenQuad::clampTexel(s64(mpTexture->getHeight()));
    const nScreenQuad::Corner corners[4] = {{{0.0f, 0.0f, 0.0f, 0.0f}, kOpaqueWhite, 0, 0},
                                            {{w, 0.0f, 0.0f, 0.0f}, kOpaqueWhite, tw, 0},
                                            {{0.0f, h, 0.0f, 0.0f}, kOpaqueWhite, 0, th},
                                            {{w, h, 0.0f, 0.0f}, kOpaqueWhite, tw, th}};
    nScreenQuad::addQuad(*prim, corners, primitiveSortKey(*prim, s32(nScreenQuad::PRIORITY_TOP)));
}
