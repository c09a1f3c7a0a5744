// The save-data operations over the platform's local storage and the
// system dialog, and the saving mark's timing, frame by frame at a fixed
// step of one frame (30 frames a second unless a case says otherwise).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/support/TestedMain.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/resource/sAppResource.h"
#include "game/screen/sAppFade.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"
#include "sampledata/SampleData.h"

namespace {

constexpr const char* kSystemFile = "gear_sys.dat";
const std::vector<u8> kDamaged(200, 0x5A);

std::string slotFile(s32 slot) {
    char name[32];
    std::snprintf(name, sizeof name, "gear_game%02d.dat", slot);
    return name;
}

class SaveDataGUITest : public FrontGUIFixture {
protected:
    SaveDataGUITest() : FrontGUIFixture(UNITS | FADERS | PADS | SAVE_DATA) {}
    void SetUp() override {
        AppResourceFixture::SetUp();
        nOnline::setProfileRoot(mProfile.path().c_str());
        ASSERT_TRUE(nOnline::init());
        nOnline::setCloudFlags(true, true);
        mpMain = kxNew<sTestedMain>();
        mpMain->mFps = 30.0f;
        mpMain->mDeltaTime = 1.0f;
        startSystems();
        mpSave->setup();
        mpFiles = kxCast<uSaveDataGUI>(gui().getGUI(19));
        mpDialog = kxCast<uSysMsgGUI>(gui().getSysMsgGUI());
        mpIcon = kxCast<uSaveIconGUI>(gui().getGUI(67));
        ASSERT_NE(mpFiles, nullptr);
        ASSERT_NE(mpDialog, nullptr);
        ASSERT_NE(mpIcon, nullptr);
        step();  // set-up
    }
    void TearDown() override {
        releaseDialogMessages();
        closeGUIs();
        deleteSystems();
        kxDelete(mpMain);
        nOnline::shutdown();
        nOnline::setStorageMissing(false);
        nOnline::setCloudFlags(true, true);
        nOnline::setProfileRoot(nullptr);
        AppResourceFixture::TearDown();
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) mpUnits->update();
    }
    // Frames until the operation is idle, waiting for the storage thread.
    // Every message the dialog opens is kept. A message waiting for an
    // answer is answered with the keys a player presses: decide for a
    // single answer; for two answers `answer` (0 delete, 1 keep), the
    // second reached by a right press first.
    bool runOperation(s32 answer = 1) {
        mMessages.clear();
        u32 shownRoutine = mpDialog->getRoutine();
        s32 shownMessage = mpDialog->mMessageNo;
        for (u32 frame = 0; frame < 3000; ++frame) {
            if (mpFiles->isIdle()) return true;
            sAppPad::cPad& pad = mpPad->mReaders[0];
            const bool asked = nDialogTest::takesAnswers(*mpDialog);
            const bool toSecond = asked && answer == 1 && mpDialog->getResult() == uSysMsgGUI::ANSWER_FIRST;
            pad.mTrigger[uSysMsgGUI::BUTTON_RIGHT] = toSecond;
            pad.mTrigger[uSysMsgGUI::BUTTON_DECIDE] = asked && !toSecond;
            step();
            pad.mTrigger[uSysMsgGUI::BUTTON_RIGHT] = false;
            pad.mTrigger[uSysMsgGUI::BUTTON_DECIDE] = false;
            const u32 routine = mpDialog->getRoutine();
            if (routine != uSysMsgGUI::IDLE && (shownRoutine == uSysMsgGUI::IDLE || mpDialog->mMessageNo != shownMessage))
                mMessages.push_back(mpDialog->mMessageNo);
            shownRoutine = routine;
            shownMessage = mpDialog->mMessageNo;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return mpFiles->isIdle();
    }
    // The sample data's dialog messages of `language` as the file the
    // dialog reads, so that its questions ask what the game's texts ask.
    void holdDialogMessages(const std::string& language) {
        releaseDialogMessages();
        nGuiTextFixture::MessageSet set;
        set.name = "system_jpn";
        for (const auto& [number, text] : nSampleData::systemMessages(language)) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        mMessageBytes = nGuiTextFixture::writeGmd(set);
        char path[260];
        sAppResource::substituteLanguage(path, uSysMsgGUI::MESSAGES, sAppResource::LANGUAGE_TEXT);
        mpMessageFile = mpResource->createEntry(&rGUIMessage::DTI, path, 0, 0);
        ASSERT_NE(mpMessageFile, nullptr);
        KxMemoryStream stream;
        stream.attach(mMessageBytes.data(), u32(mMessageBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpMessageFile->load(stream));
        mpMessageFile->addState(cResource::STATE_LOADED);
        mpDialog->reloadTexts();
    }
    void releaseDialogMessages() {
        if (mpMessageFile == nullptr) return;
        mpDialog->close(true);
        mpResource->release(mpMessageFile);
        mpMessageFile = nullptr;
        mpDialog->reloadTexts();
    }
    void waitForStorage() {
        while (mpSave->isBusy()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    void put(const std::string& name, const std::vector<u8>& bytes) {
        ASSERT_TRUE(nOnline::files()->write(name.c_str(), bytes.data(), u32(bytes.size())));
    }
    std::vector<u8> get(const std::string& name) {
        std::vector<u8> bytes(u32(nOnline::files()->size(name.c_str())));
        if (!bytes.empty()) nOnline::files()->read(name.c_str(), bytes.data(), u32(bytes.size()));
        return bytes;
    }
    bool exists(const std::string& name) { return nOnline::files()->exists(name.c_str()); }
    // The game image a save of slot n would write: header and summary tag.
    void prepareGameImage() {
        u8* image = mpSave->getGameSnapshot();
        nSaveBlock::writeHeader(image, nSaveBlock::SIGNATURE_GAME);
        nSaveBlock::writeU32(image, nSaveBlock::game::SUMMARY, nSaveBlock::SUMMARY_TAG);
    }
    void createSystemFile() {
        mpFiles->requestCreateSystem();
        ASSERT_TRUE(runOperation());
        ASSERT_FALSE(mpFiles->isFailed());
    }

    ScratchDir mProfile;
    sMain* mpMain = nullptr;
    uSaveDataGUI* mpFiles = nullptr;
    uSysMsgGUI* mpDialog = nullptr;
    uSaveIconGUI* mpIcon = nullptr;
    std::vector<s32> mMessages;
    cResource* mpMessageFile = nullptr;
    std::vector<u8> mMessageBytes;
};

using Messages = std::vector<s32>;

// The start-up's and the save screen's road: a fresh system file, a game
// slot written, checked and loaded, and a slot without a file.
TEST_F(SaveDataGUITest, FilesAreCreatedWrittenCheckedAndLoaded) {
    createSystemFile();
    EXPECT_EQ(mMessages, (Messages{18, 22}));
    EXPECT_TRUE(exists(kSystemFile));
    mpFiles->requestLoadSystem();
    ASSERT_TRUE(runOperation());
    EXPECT_FALSE(mpFiles->isFailed());
    EXPECT_TRUE(mpFiles->isFileFound());
    EXPECT_TRUE(mMessages.empty());

    prepareGameImage();
    mpFiles->requestSaveGame(3, false, 0, 0);
    ASSERT_TRUE(runOperation());
    EXPECT_FALSE(mpFiles->isFailed());
    EXPECT_EQ(mMessages, (Messages{10}));
    EXPECT_TRUE(mpSave->isSlotUsed(3)) << "the written summary is taken";

    mpSave->clearAllSummaries();
    mpFiles->requestCheckSlot(3);
    ASSERT_TRUE(runOperation());
    EXPECT_TRUE(mpFiles->isFileFound());
    EXPECT_TRUE(mpSave->isSlotUsed(3));

    // A slot without a file ends well at once, with nothing shown.
    mpDialog->close(true);
    mpFiles->requestCheckSlot(4);
    ASSERT_TRUE(runOperation());
    EXPECT_FALSE(mpFiles->isFailed());
    EXPECT_FALSE(mpFiles->isFileFound());
    EXPECT_TRUE(mMessages.empty());
    EXPECT_FALSE(exists(slotFile(4))) << "a check writes nothing";

    mpSave->mLastSlot = sAppSaveData::SLOT_NONE;
    mpFiles->requestLoadGame(3, false);
    ASSERT_TRUE(runOperation());
    EXPECT_FALSE(mpFiles->isFailed());
    EXPECT_EQ(mMessages, (Messages{6}));
    EXPECT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::IDLE)) << "the progress message goes with the load";
    EXPECT_EQ(mpSave->mLastSlot, 3u);
    EXPECT_TRUE(mpSave->isLoadedGameValid());
}

// A system file that is listed but reads as missing: with cloud storage on
// for both the account and the application it may not have come down, an
// error; otherwise it is a first start. A file that is not there at all is
// a first start whatever the cloud flags say.
TEST_F(SaveDataGUITest, AnUnreadableSystemFileFailsOnlyWithCloudStorageOn) {
    struct Case {
        bool listed, account, app, failed;
        Messages shown;
    };
    const Case cases[] = {
        {true, true, true, true, {7}},   {true, true, false, false, {}}, {true, false, true, false, {}},
        {false, true, true, false, {}},
    };
    for (const Case& c : cases) {
        if (c.listed) {
            createSystemFile();
            nOnline::failNextRead();
        } else {
            nOnline::files()->remove(kSystemFile);
        }
        nOnline::setCloudFlags(c.account, c.app);
        mpFiles->requestLoadSystem();
        ASSERT_TRUE(runOperation());
        EXPECT_EQ(mpFiles->isFailed(), c.failed) << c.listed << c.account << c.app;
        EXPECT_FALSE(mpFiles->isFileFound()) << c.listed << c.account << c.app;
        EXPECT_EQ(mMessages, c.shown) << c.listed << c.account << c.app;
        nOnline::setCloudFlags(true, true);
    }
}

// A failed write: the auto-save slot takes classifications 1 (a failed
// write with cloud storage on for the application) and 3 (off) as written;
// any other slot fails with its message, silent or not, and a silent one
// takes the saving mark down at once.
TEST_F(SaveDataGUITest, FailedWritesAreAcceptedOnlyForTheAutoSaveSlot) {
    createSystemFile();
    prepareGameImage();
    struct Case {
        bool game;
        s32 slot;
        bool silent, cloudForApp, failed;
        Messages shown;
    };
    const Case cases[] = {
        {true, 20, true, true, false, {}},     {true, 20, true, false, false, {}},
        {false, 20, true, true, false, {}},    {false, 20, true, false, false, {}},
        {true, 5, true, true, true, {33}},     {true, 5, true, false, true, {34}},
        {false, 99, true, true, true, {32}},   {false, 99, false, false, true, {13, 34}},
        {true, 5, false, true, true, {10, 33}}, {false, 7, false, true, true, {10, 32}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.game) + " " + std::to_string(c.slot) + " " +
                                 std::to_string(c.silent) + " " + std::to_string(c.cloudForApp);
        mpDialog->close(true);
        mpIcon->hideAfter(0.0f);
        step();
        if (c.silent) mpIcon->show();
        nOnline::setCloudFlags(true, c.cloudForApp);
        nOnline::failNextWrite();
        if (c.game) {
            mpFiles->requestSaveGame(c.slot, c.silent, 0, 0);
        } else {
            mpFiles->requestSaveSystem(c.slot, c.silent, 0, 0);
        }
        ASSERT_TRUE(runOperation()) << what;
        EXPECT_EQ(mpFiles->isFailed(), c.failed) << what;
        EXPECT_EQ(mMessages, c.shown) << what;
        if (c.silent) {
            EXPECT_EQ(mpIcon->isShown(), !c.failed) << what;
        }
        nOnline::setCloudFlags(true, true);
    }
}

// A damaged file is offered for deletion: declining keeps it and fails
// without a further message; agreeing deletes it and reports it replaced,
// so that the caller writes afresh. The questions are the game's own texts
// in both languages, answered with the keys: a question its text asks with
// one answer could never delete.
TEST_F(SaveDataGUITest, TheDamagedFileQuestionDeletesOnlyOnTheFirstAnswer) {
    struct Case {
        const char* what;
        std::function<void(uSaveDataGUI&)> request;
        std::string file;
        s32 answer;
        Messages shown;
    };
    const Case cases[] = {
        {"system kept", [](uSaveDataGUI& g) { g.requestLoadSystem(); }, kSystemFile, 1, {30}},
        {"system deleted", [](uSaveDataGUI& g) { g.requestLoadSystem(); }, kSystemFile, 0, {30, 26}},
        {"slot kept", [](uSaveDataGUI& g) { g.requestCheckSlot(6); }, slotFile(6), 1, {31}},
        {"slot deleted", [](uSaveDataGUI& g) { g.requestCheckSlot(6); }, slotFile(6), 0, {31, 29}},
        {"loaded slot kept", [](uSaveDataGUI& g) { g.requestLoadGame(6, false); }, slotFile(6), 1, {6, 31}},
        {"loaded slot deleted", [](uSaveDataGUI& g) { g.requestLoadGame(6, false); }, slotFile(6), 0, {6, 31, 29}},
    };
    for (const char* language : {"jpn", "eng"}) {
        ASSERT_NO_FATAL_FAILURE(holdDialogMessages(language));
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " " + language;
            put(c.file, kDamaged);
            mpSave->getSlotInfo(6)->mTag = nSaveBlock::SUMMARY_TAG;
            mpDialog->close(true);
            c.request(*mpFiles);
            ASSERT_TRUE(runOperation(c.answer)) << what;
            EXPECT_EQ(mMessages, c.shown) << what;
            const bool deleted = c.answer == 0;
            EXPECT_EQ(mpFiles->isFailed(), !deleted) << what;
            EXPECT_EQ(mpFiles->isReplaced(), deleted) << what;
            EXPECT_EQ(exists(c.file), !deleted) << what;
            if (!deleted) {
                EXPECT_EQ(get(c.file), kDamaged) << what;
            }
            if (deleted && c.file != kSystemFile) {
                EXPECT_FALSE(mpSave->isSlotUsed(6)) << what;
            }
            // The dialog ends its routine a frame or two after the operation.
            for (u32 frame = 0; frame < 4 && mpDialog->getRoutine() != uSysMsgGUI::IDLE; ++frame) step();
            EXPECT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::IDLE)) << what;
        }
    }
}

// A delete the storage answers with anything but done or missing ends as a
// failure without a message once the storage is idle, instead of waiting
// for a code that never changes.
TEST_F(SaveDataGUITest, ADeleteWithAnUnexpectedCodeFailsWithoutAMessage) {
    put(slotFile(6), kDamaged);
    put(slotFile(8), kDamaged);
    for (const bool noStorage : {true, false}) {
        mpDialog->close(true);
        mpFiles->requestDeleteSlot(6);
        if (noStorage) nOnline::setStorageMissing(true);
        for (u32 frame = 0; frame < 100 && mpFiles->getStep() != 18; ++frame) step();
        ASSERT_EQ(mpFiles->getStep(), 18u) << noStorage;
        waitForStorage();
        // Another user of the storage ran before this frame: its code (4,
        // damaged) is what the storage now reports.
        if (!noStorage) {
            ASSERT_EQ(mpSave->loadGame(8), 0u);
            waitForStorage();
            ASSERT_EQ(mpSave->getResult(), 4);
        }
        ASSERT_TRUE(runOperation()) << noStorage;
        nOnline::setStorageMissing(false);
        EXPECT_TRUE(mpFiles->isFailed()) << noStorage;
        EXPECT_FALSE(mpFiles->isReplaced()) << noStorage;
        EXPECT_TRUE(mMessages.empty()) << noStorage;
        EXPECT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::IDLE)) << "the progress message is not left up";
    }
}

// Slots outside 0-20 (and 99 for the system file) are refused by every
// request at once: nothing is read, written, deleted or shown.
TEST_F(SaveDataGUITest, SlotsOutsideTheTablesAreRefusedByEveryRequest) {
    put(slotFile(0), kDamaged);
    const std::vector<std::pair<const char*, std::function<void(uSaveDataGUI&, s32)>>> requests = {
        {"check", [](uSaveDataGUI& g, s32 n) { g.requestCheckSlot(n); }},
        {"load", [](uSaveDataGUI& g, s32 n) { g.requestLoadGame(n, false); }},
        {"save system", [](uSaveDataGUI& g, s32 n) { g.requestSaveSystem(n, false, 0, 0); }},
        {"save system again", [](uSaveDataGUI& g, s32 n) { g.requestSaveSystemAgain(n, 0, 0); }},
        {"save game", [](uSaveDataGUI& g, s32 n) { g.requestSaveGame(n, false, 0, 0); }},
        {"save game again", [](uSaveDataGUI& g, s32 n) { g.requestSaveGameAgain(n, 0, 0); }},
        {"delete", [](uSaveDataGUI& g, s32 n) { g.requestDeleteSlot(n); }},
    };
    for (const auto& [what, request] : requests) {
        const bool system = std::string(what).rfind("save system", 0) == 0;
        for (const s32 slot : {-1, 21, 98, 100, 0x7FFFFFFF}) {
            mpFiles->mFailed = 0;
            mpFiles->mSlot = 0;
            request(*mpFiles, slot);
            EXPECT_TRUE(mpFiles->isIdle()) << what << " " << slot;
            EXPECT_TRUE(mpFiles->isFailed()) << what << " " << slot;
            EXPECT_EQ(mpFiles->mSlot, 0) << what << " " << slot;
            EXPECT_FALSE(mpSave->isBusy()) << what << " " << slot;
            step();
            EXPECT_EQ(mpDialog->getRoutine(), u32(uSysMsgGUI::IDLE)) << what << " " << slot;
        }
        if (!system) {
            mpFiles->mFailed = 0;
            request(*mpFiles, uSaveDataGUI::SYSTEM_SLOT);
            EXPECT_TRUE(mpFiles->isFailed() && mpFiles->isIdle()) << what << " is for game slots";
        }
    }
    EXPECT_EQ(get(slotFile(0)), kDamaged);
    EXPECT_FALSE(exists(kSystemFile));
}

// ---- The saving mark ----

// Shown until hiding is asked; hideAfter (0) hides on the next update; a
// save that ends within a frame keeps the mark one second after hideSoon,
// at either frame rate.
TEST_F(SaveDataGUITest, TheSavingMarkStaysItsLeastTimeInSeconds) {
    EXPECT_EQ(mpIcon->getRoutine(), u32(uSaveIconGUI::HIDDEN));
    EXPECT_FALSE(mpIcon->isShown());
    mpIcon->show();
    EXPECT_TRUE(mpIcon->isShown());
    mpIcon->hideAfter(0.0f);
    step();
    EXPECT_FALSE(mpIcon->isShown());
    EXPECT_EQ(mpIcon->getRoutine(), u32(uSaveIconGUI::HIDDEN));

    for (const f32 fps : {30.0f, 60.0f}) {
        mpMain->mFps = fps;
        const u32 frames = u32(fps);
        mpIcon->show();
        step();
        mpIcon->hideSoon();
        step(frames);
        EXPECT_TRUE(mpIcon->isShown()) << fps;
        step(2);
        EXPECT_FALSE(mpIcon->isShown()) << fps;
        EXPECT_EQ(mpIcon->getRoutine(), u32(uSaveIconGUI::HIDDEN)) << fps;
    }
}

}  // namespace
