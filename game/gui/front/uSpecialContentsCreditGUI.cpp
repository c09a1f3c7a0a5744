#include "game/gui/front/uSpecialContentsCreditGUI.h"

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uSpecialContentsCreditGUI, uAppGUI, 0);

const f32 uSpecialContentsCreditGUI::STAGE_SECONDS[STAGE_NUM] = {2.0f, 4.0f, 4.0f, 4.0f, 5.0f};
const s32 uSpecialContentsCreditGUI::TEXTURES[TEXTURE_NUM] = {28, 30, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 29};

namespace {

cGUIInstAnimation* creditAnimation(cGUIInstance* instance) { return kxCast<cGUIInstAnimation>(instance); }

void showCreditPart(cGUIInstance* instance, bool shown) {
    if (instance != nullptr) instance->setVisible(shown);
}

void setCreditPartY(cGUIInstance* instance, f32 y) {
    if (cGUIInstNull* null = kxCast<cGUIInstNull>(instance)) null->setPosY(y);
}

// An animation that is missing or has run to its end.
bool isCreditPartFinished(cGUIInstance* instance) { return instance == nullptr || instance->isFinished(); }

u32 creditSequenceOf(cGUIInstance* instance) {
    const cGUIInstAnimation* animation = creditAnimation(instance);
    return animation != nullptr ? animation->getSequenceId() : 0;
}

const char* creditMessage(const rGUIMessage* messages, s32 index) {
    if (messages == nullptr || index < 0 || u32(index) >= messages->getMessageCount()) return nullptr;
    return messages->getMessage(u32(index));
}

bool isCreditTextJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

// The frame's time in seconds; a frame at 30 a second without a main system.
f32 creditFrameSeconds() {
    const sMain* main = sMain::getInstance();
    if (main == nullptr || !(main->mFps > 0.0f)) return 1.0f / 30.0f;
    return main->mDeltaTime / main->mFps;
}

// Whole lines of the object's font: the credit columns never wrap.
f32 creditLinesHeight(const cGUIObjMessage* object, const std::string& text) {
    if (object == nullptr || text.empty()) return 0.0f;
    s32 lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return f32(lines * (object->getFontSize().height + object->getLineSpace()));
}

}  // namespace

// Reads the list from the two message files, measuring in the name column.
class uSpecialContentsCreditGUI::MessageSource : public cPortStaffList::Source {
public:
    MessageSource(const rGUIMessage* staff, const rGUIMessage* jobs, const cGUIObjMessage* names)
        : mpStaff(staff), mpJobs(jobs), mpNames(names) {}
    const char* staffText(s32 line) const override { return creditMessage(mpStaff, line); }
    const char* jobText(s32 message) const override { return creditMessage(mpJobs, message); }
    f32 namesHeight(const std::string& names) const override { return creditLinesHeight(mpNames, names); }
    s32 lineHeight() const override { return mpNames != nullptr ? mpNames->getFontSize().height : 0; }

private:
    const rGUIMessage* mpStaff;
    const rGUIMessage* mpJobs;
    const cGUIObjMessage* mpNames;
};

uSpecialContentsCreditGUI::uSpecialContentsCreditGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_CREDIT, true) {}

uSpecialContentsCreditGUI::~uSpecialContentsCreditGUI() {
    requestDelete();
    nAppMessageFile::release(mpStaffMessages);
    nAppMessageFile::release(mpJobMessages);
}

f32 uSpecialContentsCreditGUI::scrollSeconds() {
    f32 stages = 0.0f;
    for (f32 seconds : STAGE_SECONDS) stages += seconds;
    return SHOW_SECONDS - stages;
}

void uSpecialContentsCreditGUI::init() {
    cSpecialContentsGUI::init();
    loadMessages();
    bindParts();
    hideParts();
    const sInputAction* input = sInputAction::getInstance();
    const s32 style = input != nullptr && !input->isPadMode() ? 4 : 3;
    mGuide = cButtonGuideRequest{};
    // The item's caption action is the pause itself.
    mGuide.addItem(PAUSE_ACTION, PAUSE_ACTION, style, 1);
    setPicture(mpPic0, mPicture0, TEXTURES[2]);
}

// The paths are used as they stand: the list is the same in every language.
void uSpecialContentsCreditGUI::loadMessages() {
    nAppMessageFile::release(mpJobMessages);
    nAppMessageFile::release(mpStaffMessages);
    mpJobMessages = nAppMessageFile::load(JOB_MESSAGES);
    mpStaffMessages = nAppMessageFile::load(STAFF_MESSAGES);
}

void uSpecialContentsCreditGUI::bindParts() {
    auto text = [this](cGUIInstance* instance, const char* name) -> cGUIObjMessage* {
        return instance != nullptr ? kxCast<cGUIObjMessage>(findChild(instance, name)) : nullptr;
    };
    auto texture = [this](cGUIInstance* instance, const char* name) -> cGUIObjTexture* {
        return instance != nullptr ? kxCast<cGUIObjTexture>(findChild(instance, name)) : nullptr;
    };
    mpTitle1 = findInstance("i_titlelogo1");
    mpTitle1Eng = findInstance("i_titlelogo1_eng");
    mpTitle2 = findInstance("i_titlelogo2");
    mpTitle2Eng = findInstance("i_titlelogo2_eng");
    mpMaker = findInstance("i_juxlogo");
    mpCaption = findInstance("i_crecit1");
    mpCaptionText = text(mpCaption, "text1");
    mpPicture = findInstance("i_picture");
    mpPic0 = texture(mpPicture, "pic0");
    mpPic1 = texture(mpPicture, "pic1");
    mpList = findInstance("i_credit");
    mpJobColumn = text(mpList, "staffName");
    mpNameColumn = text(mpList, "staffName_1");
    mpCompanyTemplate = findInstance("i_credit_corporate");
    mpOpening = findInstance("i_crecit_DP");
    mpOpeningTitle = text(mpOpening, "text_DP");
    mpOpeningNames = text(mpOpening, "text_DP_name");
    mpBackground = findInstance("i_BG");
    mpLogoTemplate = findInstance("i_corporateLogo");
    mpChara = findInstance("i_chraAnime");
    // The closing block is a second copy of the opening block.
    mpClosing = mpOpening != nullptr ? cloneInstance(mpOpening) : nullptr;
    if (mpClosing != nullptr) {
        mpClosing->setActive(true);
        if (cGUIInstance* parent = mpOpening->getParent()) parent->addChild(mpClosing);
    }
    mpClosingTitle = text(mpClosing, "text_DP");
    mpClosingNames = text(mpClosing, "text_DP_name");
}

void uSpecialContentsCreditGUI::hideParts() {
    for (cGUIInstance* part : {mpTitle1, mpTitle1Eng, mpTitle2, mpTitle2Eng, mpMaker, mpCaption, mpPicture, mpList,
                               mpOpening, mpClosing, mpCompanyTemplate, mpLogoTemplate, mpBackground, mpChara})
        showCreditPart(part, false);
}

// The English title logos and the closing block stop with the rest, or
// they would play on under the pause in other languages.
void uSpecialContentsCreditGUI::setPartsSpeed(f32 speed) {
    for (cGUIInstance* part : {mpTitle1, mpTitle1Eng, mpTitle2, mpTitle2Eng, mpMaker, mpCaption, mpPicture, mpList,
                               mpOpening, mpClosing, mpBackground, mpChara})
        if (cGUIInstAnimation* animation = creditAnimation(part)) animation->setSpeed(speed);
}

void uSpecialContentsCreditGUI::begin() {
    setShown(true);
    setPartsSpeed(1.0f);
    mHalted = false;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuide);
    showCreditPart(mpBackground, true);
    buildStaffList();
    uAppGUI::showMessageText(mpCaptionText, CAPTION);
}

// ---- The staff list ----

void uSpecialContentsCreditGUI::buildStaffList() {
    if (getLayout() == nullptr) return;
    mList.build(MessageSource(mpStaffMessages, mpJobMessages, mpNameColumn));
    applyBlocks();
    auto show = [](cGUIObjMessage* object, const std::string& text) {
        uAppGUI::showMessageText(object, text.empty() ? nullptr : text.c_str());
    };
    show(mpOpeningTitle, mList.mOpeningTitle);
    show(mpClosingTitle, mList.mClosingTitle);
    show(mpClosingNames, mList.mClosing);
    show(mpOpeningNames, mList.mOpening);
    show(mpJobColumn, mList.mJobs);
    show(mpNameColumn, mList.mNames);
}

cGUIInstNull* uSpecialContentsCreditGUI::cloneBlock(cGUIInstance* source) {
    cGUIInstance* copy = source != nullptr ? cloneInstance(source) : nullptr;
    if (copy == nullptr) return nullptr;
    copy->setActive(true);
    if (cGUIInstance* parent = source->getParent()) parent->addChild(copy);
    return kxCast<cGUIInstNull>(copy);
}

// Instances are cloned once per block; the smaller logo is scaled only on
// its cloning, so later showings keep its size.
void uSpecialContentsCreditGUI::applyBlocks() {
    if (mBlocks.size() < mList.mBlocks.size()) mBlocks.resize(mList.mBlocks.size());
    for (size_t b = 0; b < mList.mBlocks.size(); ++b) {
        const cPortStaffList::Block& entry = mList.mBlocks[b];
        Block& block = mBlocks[b];
        if (entry.mHasLogo && block.mpLogo == nullptr) {
            block.mpLogo = cloneBlock(mpLogoTemplate);
            auto* logo = kxCast<cGUIObjTexture>(block.mpLogo != nullptr ? findChild(block.mpLogo, "t_corporateLogo") : nullptr);
            if (logo != nullptr) {
                const KxVector2 size = logo->getSize();
                logo->setSize(KxVector2{size.x * entry.mLogoScale, size.y * entry.mLogoScale});
            }
        }
        if (entry.mHasName && block.mpName == nullptr) block.mpName = cloneBlock(mpCompanyTemplate);
        if (block.mpLogo != nullptr && entry.mLogo >= 0) {
            if (auto* logo = kxCast<cGUIObjTexture>(findChild(block.mpLogo, "t_corporateLogo")))
                logo->setTexture(u32(TEXTURES[entry.mLogo]));
        }
        auto* name = kxCast<cGUIObjMessage>(block.mpName != nullptr ? findChild(block.mpName, "corporateName") : nullptr);
        if (name == nullptr) continue;
        uAppGUI::showMessageText(name, entry.mName.empty() ? nullptr : entry.mName.c_str());
        if (entry.mNameFont && mpNameColumn != nullptr) name->setFontSize(mpNameColumn->getFontSize());
    }
}

// ---- Stages ----

cGUIInstance* uSpecialContentsCreditGUI::stageInstance(s32 stage) {
    const bool japanese = isCreditTextJapanese();
    switch (stage) {
    case 1: return japanese ? mpTitle1 : mpTitle1Eng;
    case 2: return japanese ? mpTitle2 : mpTitle2Eng;
    case 3: return mpCaption;
    case 4: return mpMaker;
    default: return nullptr;
    }
}

void uSpecialContentsCreditGUI::showStage(s32 stage) {
    if (stage < 0 || stage >= STAGE_NUM) return;
    mStage = stage;
    mMode = MODE_STAGE;
    mStageCountdown = STAGE_SECONDS[stage];
    showCreditPart(mpStage, false);
    mpStage = stageInstance(stage);
    // The maker logo is on screen already from the scroll.
    if (stage == 4 || mpStage == nullptr) return;
    showCreditPart(mpStage, true);
    if (cGUIInstAnimation* animation = creditAnimation(mpStage)) animation->resetAnimation();
    setInstanceSequence(mpStage, SEQ_OPEN);
}

void uSpecialContentsCreditGUI::hideStage() {
    if (cGUIInstAnimation* animation = creditAnimation(mpStage)) animation->resetAnimation();
    setInstanceSequence(mpStage, SEQ_CLOSE);
}

// A stage without its part (the blank opening) has nothing to close.
bool uSpecialContentsCreditGUI::isStageHidden() {
    if (mpStage == nullptr) return true;
    return creditSequenceOf(mpStage) == SEQ_CLOSE && mpStage->isFinished();
}

f32 uSpecialContentsCreditGUI::startScroll() {
    mMode = MODE_SCROLL;
    for (cGUIInstance* part : {mpList, mpMaker}) {
        showCreditPart(part, true);
        setInstanceSequence(part, SEQ_RUN);
    }
    showCreditPart(mpOpening, true);
    showCreditPart(mpClosing, true);
    for (Block& block : mBlocks) {
        showCreditPart(block.mpName, true);
        showCreditPart(block.mpLogo, true);
    }
    mPictureStep = -1;
    mScrollLeft = scrollSeconds();
    return mScrollLeft;
}

void uSpecialContentsCreditGUI::end() {
    hideParts();
    for (Block& block : mBlocks) {
        showCreditPart(block.mpName, false);
        showCreditPart(block.mpLogo, false);
    }
    for (cGUIObjMessage* text : {mpClosingNames, mpOpeningNames, mpJobColumn, mpNameColumn, mpCaptionText})
        uAppGUI::showMessageText(text, nullptr);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
    mMode = MODE_NONE;
    // Out of sight until the next showing, like the extras' other screens.
    setShown(false);
}

void uSpecialContentsCreditGUI::pushButtonGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuide);
}

// ---- Per frame ----

void uSpecialContentsCreditGUI::move() {
    cSpecialContentsGUI::move();
    if (mHalted) return;
    const f32 dt = creditFrameSeconds();
    if (mMode == MODE_STAGE && mStage != -1) mStageCountdown -= dt;
    else if (mMode == MODE_SCROLL) stepScroll(dt);
}

f32 uSpecialContentsCreditGUI::height(cGUIObjMessage* text) const {
    if (text == nullptr) return 0.0f;
    if (text == mpNameColumn) return creditLinesHeight(text, mList.mNames);
    if (text == mpOpeningTitle) return creditLinesHeight(text, mList.mOpeningTitle);
    if (text == mpOpeningNames) return creditLinesHeight(text, mList.mOpening);
    if (text == mpClosingTitle) return creditLinesHeight(text, mList.mClosingTitle);
    if (text == mpClosingNames) return creditLinesHeight(text, mList.mClosing);
    return 0.0f;
}

// Y falls linearly from the screen's bottom until the maker logo stands at
// its offset when the time is up.
void uSpecialContentsCreditGUI::stepScroll(f32 dt) {
    mScrollLeft = mScrollLeft > 0.0f ? mScrollLeft - dt : 0.0f;
    if (mScrollLeft < 0.0f) mScrollLeft = 0.0f;
    const f32 span = SCROLL_START + MAKER_GAP + height(mpNameColumn) + height(mpOpeningTitle) + height(mpOpeningNames) +
                     height(mpClosingNames) + height(mpClosingTitle) + 2.0f * BLOCK_GAP;
    const f32 y = SCROLL_START - span * (1.0f - mScrollLeft / scrollSeconds());
    stepSlideshow(dt);
    if (mPictureStep == -1 && y <= PICTURE_START) {
        mPictureTimer = PICTURE_SECONDS;
        mPictureStep = 0;
        // A later showing starts with the first picture again, not the
        // last one the previous showing left.
        setPicture(mpPic0, mPicture0, TEXTURES[2]);
        showCreditPart(mpPicture, true);
        switchPicture(SEQ_OPEN, true);
        showCreditPart(mpChara, true);
        if (cGUIInstAnimation* chara = creditAnimation(mpChara)) chara->resetAnimation();
        setInstanceSequence(mpChara, SEQ_RUN);
    }
    placeParts(y);
}

void uSpecialContentsCreditGUI::setPicture(cGUIObjTexture* object, s32& mirror, s32 texture) {
    mirror = texture;
    if (object != nullptr) object->setTexture(u32(texture));
}

void uSpecialContentsCreditGUI::switchPicture(u32 sequence, bool reset) {
    mPictureSequence = sequence;
    if (cGUIInstAnimation* animation = creditAnimation(mpPicture); animation != nullptr && reset) animation->resetAnimation();
    setInstanceSequence(mpPicture, sequence);
}

// Every 8 seconds the next picture comes in by the change-over sequence,
// which runs over both picture objects; after the eleventh the part closes.
void uSpecialContentsCreditGUI::stepSlideshow(f32 dt) {
    if (mPictureStep >= 0 && mPictureStep <= PICTURE_NUM - 1) {
        mPictureTimer -= dt;
        if (!(mPictureTimer > 0.0f)) {
            ++mPictureStep;
            mPictureTimer = PICTURE_SECONDS;
            if (mPictureStep == PICTURE_NUM) {
                switchPicture(SEQ_CLOSE, true);
                setPicture(mpPic0, mPicture0, TEXTURES[TEXTURE_NUM - 1]);
            } else {
                switchPicture(SEQ_CHANGE, false);
                setPicture(mpPic0, mPicture0, TEXTURES[mPictureStep + 1]);
                setPicture(mpPic1, mPicture1, TEXTURES[mPictureStep + 2]);
            }
        }
    }
    const bool changing = mpPicture != nullptr ? creditSequenceOf(mpPicture) == SEQ_CHANGE : mPictureSequence == SEQ_CHANGE;
    if (!changing || !isCreditPartFinished(mpPicture)) return;
    switchPicture(SEQ_RUN, false);
    if (mPictureStep <= PICTURE_NUM - 1) setPicture(mpPic0, mPicture0, TEXTURES[mPictureStep + 2]);
}

// The list's parts hang one below the other from the opening block at y.
void uSpecialContentsCreditGUI::placeParts(f32 y) {
    const f32 top = height(mpOpeningTitle) + height(mpOpeningNames) + y;
    const f32 list = top + BLOCK_GAP;
    const f32 closing = top + height(mpNameColumn) + 2.0f * BLOCK_GAP;
    mOpeningY = y;
    mListY = list;
    mClosingY = closing;
    mMakerY = closing + height(mpClosingTitle) + height(mpClosingNames) + MAKER_GAP + MAKER_OFFSET;
    setCreditPartY(mpOpening, mOpeningY);
    setCreditPartY(mpList, mListY);
    for (size_t b = 0; b < mBlocks.size() && b < mList.mBlocks.size(); ++b) {
        setCreditPartY(mBlocks[b].mpName, list + mList.mBlocks[b].mNameOffset);
        setCreditPartY(mBlocks[b].mpLogo, list + mList.mBlocks[b].mLogoOffset);
    }
    setCreditPartY(mpClosing, mClosingY);
    setCreditPartY(mpMaker, mMakerY);
}
