#pragma once
// nQK::sScenario: the scenario manager of the QK set. It starts the story
// by start kind, numbers the set's scripts, owns the scene unit, the five
// script players and the message input, and keeps the story's state: status
// words, registers, the court record, witnesses, moves, condition
// registries, flag links, testimony statements, press and present data,
// choices and place topics.
#include <vector>

#include "game/scenario/QKScenarioRecords.h"
#include "game/scenario/sScenario.h"

class cResource;

namespace nQK {

class sAppTable;
class uScriptPlayer;

class sScenario : public ::sScenario {
    KX_DECLARE_CLASS(sScenario)

public:
    static constexpr u32 PLAYER_COUNT = 5;
    static constexpr u32 MAIN_PLAYER = 3;
    static constexpr u32 SYSTEM_PLAYER = 0;
    // The label of a check message that the examine of a spot runs.
    static constexpr u32 CHECK_LABEL = 15;
    static constexpr u32 REG_COUNT = 4;
    static constexpr u32 TEXT_SPEED_COUNT = 21;
    static constexpr u32 STATEMENT_COUNT = 14;
    static constexpr u32 PRESENT_COUNT = 4;
    static constexpr u32 PRESS_COUNT = 6;
    static constexpr u32 WITNESS_COUNT = 6;
    static constexpr u32 CHOICE_COUNT = 4;
    static constexpr u32 PLACE_TOPIC_COUNT = 12;
    static constexpr u32 HEARD_WORDS = 8;
    static constexpr u32 END_ITEM_COUNT = 16;
    static constexpr u32 BRANCH_COUNT = 8;
    static constexpr u32 FLAG_LINK_COUNT = 32;
    static constexpr u32 FLAG_REF_COUNT = 4;
    static constexpr u32 SNAPSHOT_COUNT = 2;
    static constexpr u32 MOVE_ENTRY_COUNT = 12;
    static constexpr u8 HELP_STEP_NONE = 0xFF;
    static constexpr s32 WITNESS_STATE_UNUSED = 2;
    static constexpr u32 UNIT_GROUP_SCRIPT = 0x80000;

    sScenario();
    ~sScenario() override;
    // The table set the managers read in place of the main system's (for a
    // manager that runs without the main system); null returns to it.
    static void useTables(sAppTable* tables) { mpTables = tables; }
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;

#define KX_SCENARIO_OP(result, name, params, answer) result name params override;
#include "game/scenario/ScenarioOperations.inc"
#undef KX_SCENARIO_OP

    // ---- Players and units ----
    // Script player 0-4, or null.
    uScriptPlayer* getScriptPlayer(u32 index) const;
    // Puts a player made elsewhere into slot 0-4.
    void setScriptPlayer(u32 index, uScriptPlayer* player);
    // The first of players 0-3 that runs a script; player 4 never counts.
    uScriptPlayer* getRunningScriptPlayer() const;
    // The state word of player 0-4 (bit 0 running, bit 3 waiting), 0 without it.
    virtual u32 getPlayerState(u32 index) const;
    cUnit* getMsgInput() const { return mMsgInputRef.get(); }
    // Shows message `label` of message file `file` on the main player.
    bool jumpToPlaceScript(s32 file, s32 label);
    // Quake unit 1 with type + 1 while player 0 or 1 runs, else unit 0.
    void startQuake(s32 type, f32 length);
    // Stores the numbers; script -1 takes findScriptNo of them (-1 for none).
    virtual void setScenarioNumbers(u32 scenario, u32 chapter, u32 scene, s32 script);
    cResource* getPlaceNames() const { return mpPlaceNames; }

    // ---- Court record ----
    u32 addEvidence(u32 id) { return addToList(mEvidenceList, id); }
    u32 addCast(u32 id) { return addToList(mCastList, id); }
    bool hasEvidence(u32 id) const { return findInList(mEvidenceList, id) < mEvidenceList.size(); }
    bool hasCast(u32 id) const { return findInList(mCastList, id) < mCastList.size(); }
    // 0 past the end of the list.
    u32 getEvidenceAt(u32 n) const { return n < mEvidenceList.size() ? mEvidenceList[n] : 0; }
    u32 getCastAt(u32 n) const { return n < mCastList.size() ? mCastList[n] : 0; }
    void removeEvidence(u32 id) { removeFromList(mEvidenceList, id); }
    void removeCast(u32 id) { removeFromList(mCastList, id); }
    u32 replaceEvidence(u32 from, u32 to) { return replaceInList(mEvidenceList, from, to); }
    u32 replaceCast(u32 from, u32 to) { return replaceInList(mCastList, from, to); }
    // The game flag a script records for a spot of an evidence in 3D: the
    // spot shows as examined before while that flag is set. Recording a
    // pair again takes the new flag; false when the table is full or the
    // flag is not one of the set's.
    static constexpr u32 SPOT_FLAG_NUM = 32;
    bool setSpotFlag(s32 evidence, s32 spot, u32 type, s32 index);
    // The pair's recorded flag is set; false when none is recorded.
    bool isSpotExamined(s32 evidence, s32 spot) const;

    // ---- Witnesses and stands ----
    void setStand(u32 n, s32 position, s32 character);
    s32 getStandCharacter(u32 n) const;
    s32 getStandCamera(u32 n) const;
    s32 findStandByCamera(s32 camera) const;
    s32 findWitnessSlot(s32 character) const;
    void setWitness(u32 n, s32 id, s32 state);
    void setWitnessState(s32 id, s32 state);
    s32 getWitnessId(u32 n) const;
    s32 getWitnessState(u32 n) const;
    s32 findWitness(s32 id) const;

    // ---- The jury ----
    // The jury seats are the stands: a seat's jury label is the pursuit
    // label of its stand's key (the tables 533-538 fill; -1 when none
    // matches), and its jury test holds when that key is the answered
    // override entry's. A seat outside the table or without a stand gives
    // -1 and false.
    s32 getJuryLabel(s32 seat) const;
    bool isJuryTestPassed(s32 seat) const;

    // ---- Moves ----
    void addMove(u32 place, s32 mode, s32 value, s32 extra);
    bool setMoveLabels(u32 place, s32 first, s32 second, s32 third);
    s32 getMovePlaceId(u32 n) const;
    // The visited-place set (bit p for place p).
    void setPlaceVisited(u32 place, bool visited);

    // ---- Condition registries, flag links and references ----
    void addDetectiveEndItem(s32 kind, s32 id);
    void addBranchItem(s32 kind, s32 id);
    bool addFlagLink(u16 key, u16 secondKey, u16 type, u16 index);
    bool replaceFlagLink(u16 key, u16 secondKey, u16 newKey, u16 newSecondKey, u16 type, u16 index);
    void clearFlagLinks();
    bool getLinkedFlag(u16 key, u16 secondKey) const;
    s32 getFlagRef(u32 n) const { return n < FLAG_REF_COUNT ? mFlagRefs[n] : -1; }
    void setFlagRef(u32 n, s32 value) {
        if (n < FLAG_REF_COUNT) mFlagRefs[n] = value;
    }
    s32 getPlayerCharacterId() const;

    // ---- Present, press and choices ----
    void addPresentEntry(u32 key, u32 kind, s32 id);
    void setPresentedItem(s32 id, s32 kind) {
        mPresentedId = id;
        mPresentedKind = kind;
    }
    bool isPresentedItem(s32 kind, s32 id) const { return mPresentedKind == kind && mPresentedId == id; }
    void setPressResult(s32 id, u32 label);
    bool isPressResult(s32 id) const;
    void addPressLabel(s32 id, u32 label);
    void setPressEntry(u32 n, s32 id, u32 label);
    s32 getPressLabelOf(s32 id) const;
    void addChoice(s32 value, u32 second);
    // The caption message of choice n (its first word), 0 past the choices.
    s32 getChoiceCaption(u32 n) const { return n < CHOICE_COUNT ? mChoices[n].mValue : 0; }

    // ---- What the jump and trial commands read ----
    // The presented-item register: the tab (0 evidence, 1 profiles, 2 an
    // examined part) and the id.
    s32 getPresentedKind() const { return mPresentedKind; }
    s32 getPresentedId() const { return mPresentedId; }
    // The court-record index of the item presented to the talk partner: the
    // talk's present opens the record there again; the index menu's present
    // entry starts it over from the first entry.
    s32 getPresentCursor() const { return mPresentCursor; }
    void setPresentCursor(s32 index) { mPresentCursor = index >= 0 ? index : 0; }
    s32 getChoiceIndex() const { return mChoiceIndex; }
    // The text number of choice entry n; 0 outside the four entries.
    s32 getChoiceTextNo(s32 n) const { return n >= 0 && n < static_cast<s32>(CHOICE_COUNT) ? mChoices[n].mValue : 0; }
    // The talk entry of a key (created in the first free entry, entry 0 when
    // none is free); its loaded byte is its done mark.
    cPlaceTopics& getOneTimeEntry(u8 key) { return findPlaceEntry(key); }
    // Set: the screen darkens while an item is presented or a choice made.
    u8 mDimOnPresent = 0;
    // Writes witness entry n (0-5) whatever its character id.
    void putWitness(u32 n, s32 id, s32 state) {
        if (n < WITNESS_COUNT) mWitnesses[n] = {id, state, 1};
    }

    // ---- Place topics ----
    cPlaceTopics& findPlaceEntry(u8 place);
    void clearPlaceEntry(u8 place);
    s32 putTopic(cPlaceTopics& record, s32 topic, u16 value);
    bool insertTopic(cPlaceTopics& record, s32 after, s32 topic, u16 value);
    bool addTopic(s32 place, s32 topic, u16 value);
    bool addPlaceTopic(u8 place, s32 topic, u16 value);
    bool addTopicAt(u8 place, s32 after, s32 topic, u16 value);
    void clearTopicChain(u8 place);
    u32 countPlaceTopics(u8 place) const;
    bool hasTopic(u8 place, s32 topic) const;
    void setTopicFollowUp(u8 place, s32 topic, s32 followUp, u16 followUpValue);
    cTopicSlot& advanceTopic(u8 place, s32 topic);
    bool isTopicHeard(s32 topic) const;
    void setTopicHeard(s32 topic, bool heard);
    const cPlaceTopics& getCurrentTopics() const { return mCurrentTopics; }
    // The topic list of the scene's place (created when it does not exist
    // yet) and that place, which is the list's id.
    cPlaceTopics& getSceneTopicList() { return findPlaceEntry(getScenePlace()); }
    u8 getSceneTopicListId() const { return getScenePlace(); }
    // Clears the new marks of the scene's list.
    void clearSceneTopicMarks() { clearTopicChain(getScenePlace()); }
    const cPlaceTopics& getPlaceEntry(u32 n) const { return mPlaceTopics[n < PLACE_TOPIC_COUNT ? n : 0]; }

    // ---- Statements (for the script commands that fill the links) ----
    cStatement* getStatement(u32 n) { return n < STATEMENT_COUNT ? &mStatements[n] : nullptr; }
    u32 getStatementCount() const { return mStatementCount; }
    u32 getMarkerIndex() const { return mMarkerIndex; }
    u32 getSavedStatement() const { return mSavedStatement; }
    // The frame the testimony marker's statement objects stand at, and the
    // next-page icon's animation frame, which the icon hands over.
    f32 mStatementFrame = 0.0f;
    f32 mIconFrame = 0.0f;

    // ---- Values the scenario-state commands store for the other parts ----
    // The episode value (opcode 790) and the VX set's quit lock byte.
    s32 mEpisodeValue = 0;
    u8 mQuitLock = 0;
    // The detective part's topic labels (the QK set keeps 16 bits), the
    // topic-end label with the three values beside it, and the detective
    // value. The investigation result is the detective-menu word and the
    // four move slots are the flag references. The topic labels lie in the
    // detective-menu block of the record, between the buttons and the word.
    s32 mTopicLabels[2] = {};
    s32 mTopicEnd[4] = {};
    s32 mDetectiveValue = 0;
    // Where the record keeps the state values that have no place among the
    // manager's fields: after the scales-demo record, in both sets' blocks
    // (body offset), and their size.
    static constexpr u32 STATE_VALUES = 40576;
    static constexpr u32 STATE_VALUES_BYTES = 28;
    // The scenario event an index-menu entry leads to instead of its
    // activity; -1 (and for entries outside 0-3) none.
    s32 getIndexEvent(u32 entry) const { return entry < 4 ? mIndexEvents[entry] : -1; }
    void setIndexEvent(u32 entry, s32 event) {
        if (entry < 4) mIndexEvents[entry] = event;
    }
    s32 mIndexEvents[4] = {-1, -1, -1, -1};
    s32 getInvestigationResult() const { return mDetectiveWord; }
    void setInvestigationResult(s32 value) { mDetectiveWord = value; }
    u8 getPlaceNone() const { return mPlaceNone; }
    // The restart value a retry keeps in the save data, and the end byte
    // the chapter end sets.
    u8 getRestartValue() const { return mRestartValue; }
    void setRestartValue(u8 value) { mRestartValue = value; }
    void setEndByte(u8 value) { mEndByte = value; }
    u8 mRestartValue = 0;
    u8 mEndByte = 0;

    s32 mState = 0;
    s32 mPostInit = 0;
    u8 mPostInitRno = 0;
    s32 mLife = 5;
    bool mTopicAdded = false;
    bool mIsMacroSkip = true;
    // The demo pictures' icon mode (255: the icons are closed).
    static constexpr s32 ICON_MODE_CLOSED = 255;
    s32 mIconMode = ICON_MODE_CLOSED;
    void setIconMode(s32 mode) { mIconMode = mode; }
    u32 mReg[REG_COUNT] = {};
    f32 mTextSpeed[TEXT_SPEED_COUNT] = {};

    // ---- What the stage sets and asks ----
    // Set while the stage's second camera plays a cut other than 0 away from court.
    void setCameraCutFlag(bool on) { mCameraCutFlag = on; }
    bool getCameraCutFlag() const { return mCameraCutFlag; }
    // Bit 11 of status word B: the skip dialog may run.
    bool isSkipAllowed() const { return isStatusB(11); }
    void setSkipAllowed(bool on) { setStatusB(11, on); }
    void setStatusBBit(u32 bit, bool on) { setStatusB(bit, on); }
    bool isStatusBBit(u32 bit) const { return isStatusB(bit); }
    void setSavePointRequest(s32 request) { mSavePointRequest = request; }
    s32 getSavePointRequest() const { return mSavePointRequest; }
    bool isLoadingSave() const { return isLoadedFromSave(); }
    // The skip the stage's skip question leads to (1-4; 0 none).
    s32 getSkipMode() const { return mSkipMode; }
    bool mCameraCutFlag = false;
    s32 mSavePointRequest = 0;
    s32 mSkipMode = 0;

    // ---- The investigation records ----
    // Where a place's examination stood when it was put away (the pointer
    // and the view), kept per place until the place's investigation opens
    // again from the index menu; that opening works from a copy, the working
    // record, and the place's own is cleared.
    struct cInvestigationRecord {
        s16 mPointerX = 0;
        s16 mPointerY = 0;
        u8 mView = 0;
        bool mKept = false;
    };
    // Place ids are bytes: every place has its record.
    static constexpr u32 INVESTIGATION_PLACE_COUNT = 256;
    void storeInvestigationRecord(u32 place, const cInvestigationRecord& record) {
        if (place < INVESTIGATION_PLACE_COUNT) mPlaceRecords[place] = {record.mPointerX, record.mPointerY, record.mView, true};
    }
    const cInvestigationRecord& getStoredInvestigationRecord(u32 place) const {
        return mPlaceRecords[place < INVESTIGATION_PLACE_COUNT ? place : 0];
    }
    void loadInvestigationRecord() {
        cInvestigationRecord& stored = mPlaceRecords[getScenePlace()];
        mInvestigationRecord = stored;
        stored = {};
    }
    const cInvestigationRecord& getInvestigationRecord() const { return mInvestigationRecord; }
    // The reset also names the place it cleared last (-1 none); the
    // investigation's end only marks that it ran.
    void resetPlaceRecord(u32 place) {
        if (place < INVESTIGATION_PLACE_COUNT) mPlaceRecords[place] = {};
        mResetPlace = static_cast<s32>(place);
    }
    void resetCurrentPlaceRecord() { resetPlaceRecord(getScenePlace()); }
    void endInvestigation() { mInvestigationEnded = true; }
    s32 mResetPlace = -1;
    bool mInvestigationEnded = false;

    // The live QK table set (the one useTables gave, else the main
    // system's), or null.
    static sAppTable* getQKTables();

protected:
    // The court camera of stage position `position` in the set's POSITION
    // table; 0 without the table or its row.
    virtual s32 getPositionCamera(s32 position) const;
    static u32 addToList(std::vector<u32>& list, u32 id);
    static u32 findInList(const std::vector<u32>& list, u32 id);
    static void removeFromList(std::vector<u32>& list, u32 id);
    static u32 replaceInList(std::vector<u32>& list, u32 from, u32 to);

    void setStatusA(u32 bit, bool on) { mStatus = on ? mStatus | (1u << bit) : mStatus & ~(1u << bit); }
    bool isStatusA(u32 bit) const { return (mStatus >> bit & 1u) != 0; }
    void setStatusB(u32 bit, bool on) { mStatusEx = on ? mStatusEx | (1u << bit) : mStatusEx & ~(1u << bit); }
    bool isStatusB(u32 bit) const { return (mStatusEx >> bit & 1u) != 0; }

    // A court-record snapshot: the lists (40 ids each, 0 after the last)
    // and the retry flags of its moment.
    static constexpr u32 SNAPSHOT_IDS = 40;
    static constexpr u32 RETRY_WORDS_MAX = 7;
    static constexpr u32 SHARED_WORDS_MAX = 41;
    struct cSnapshot {
        u32 mEvidence[SNAPSHOT_IDS] = {};
        u32 mCast[SNAPSHOT_IDS] = {};
        u32 mRetryFlags[RETRY_WORDS_MAX] = {};
        u8 mValid = 0;
    };
    // The words of one flag table.
    struct cFlagWords {
        u32* mpWords;
        u32 mCount;
    };

    // ---- What differs between the sets in the save image ----
    // The flag tables of the shared copy, in the copy's order; their count.
    virtual u32 getSharedFlagTables(cFlagWords* out) const;
    // The live retry flags of the set.
    virtual cFlagWords getRetryFlags() const;
    // Where the set's retry flags lie in the game block.
    virtual u32 getRetryFlagsOffset() const;
    // The move entry of a place, -1 for none.
    virtual s32 getMoveEntryOf(u32 place) const;

    // Snapshot block: the two snapshots, the shared copy, the valid bytes and
    // the selected index, in the order of the save image.
    void writeSnapshotBlock(u8* base, u32 offset) const;
    void readSnapshotBlock(const u8* base, u32 offset);
    // Writes the selected snapshot's retry flags into the live retry flags.
    void applySnapshotRetryFlags();
    // The court-record lists from and to 40 id slots; only the first 40 ids fit.
    static void fillSlots(const std::vector<u32>& list, u32* slots);
    static void takeSlots(std::vector<u32>& list, const u32* slots);
    // What differs between the sets in the record's shared sections: the
    // width of its numbers (2 or 4 bytes; the topic labels have it too), the
    // place-topic and move entries it keeps, the bytes of the visited set
    // and the gap after the return points.
    struct cRecordLayout {
        u32 mNumberBytes;
        u32 mPlaceEntries;
        u32 mMoveEntries;
        u32 mVisitedBytes;
        u32 mReturnGap;
    };
    static const cRecordLayout LAYOUT_QK;
    static const cRecordLayout LAYOUT_VX;
    // The shared sections (ScenarioRecordSections.cpp): the answers, from the
    // presented item to the choice index, and the progress, from the
    // reserved bytes to the branch items.
    void writeAnswers(u8* body, u32 offset, const cRecordLayout& layout) const;
    void readAnswers(const u8* body, u32 offset, const cRecordLayout& layout);
    void writeProgress(u8* body, u32 offset, const cRecordLayout& layout) const;
    void readProgress(const u8* body, u32 offset, const cRecordLayout& layout);
    // The QK record's own head: numbers, statements and present entries.
    void writeTestimonyQK(u8* body) const;
    void readTestimonyQK(const u8* body);
    void validateLoaded();
    // Registers the properties both sets have, in their order.
    void addScenarioProperties(KxPropertyList& list, bool qk, u32 textSpeeds);
    void writeTopics(u8* body, u32 offset, u32 entries) const;
    void readTopics(const u8* body, u32 offset, u32 entries);
    // The state values at STATE_VALUES: topic end, detective value, episode
    // value and quit lock; a set keeps its own bytes after them.
    void writeStateValues(u8* body) const;
    void readStateValues(const u8* body);
    void clearStateValues();

    // Start steps (QKScenarioStart.cpp).
    // Takes the restart value a retry left in the save data and clears its mark.
    void takeRetryMark();
    void clearGameWork();
    void applySkipUnread();
    void applyCarriedSkipUnread();
    void takeRequestNumbers();
    void applyEpisodeFlag();
    bool finish();
    bool guardedFinish(bool retryPoint);
    bool startContinue();
    bool startReload();
    void pauseLines(u32 runningLines, bool on);
    // The streams' pause and resume fade, in milliseconds.
    static constexpr s32 STREAM_PAUSE_FADE_MS = 60;
    // The sound of a pause (`scenePause`: the scene's own pause).
    virtual void pauseSound(bool on, bool scenePause);
    s32 getSubPanelState() const;
    bool isRunningPlayerWaiting() const;

    // Statement walks (QKStatements.cpp).
    bool hasLinkTo(u32 entry, u32 target) const;
    u32 linkSearchEnd() const;
    u32 firstEnabledFrom(u32 from, u32 end) const;
    bool isPresentFor(const cPresentEntry& entry) const;
    void lockStatements() { lock(); }
    void unlockStatements() { unlock(); }
    void resetStatementTable();
    void resetPressData();

    // Topics (QKPlaceTopics.cpp).
    static void clearTopicRecord(cPlaceTopics& record);
    static s32 findTopicSlot(const cPlaceTopics& record, s32 topic);
    static s32 findFreeSlot(const cPlaceTopics& record);
    static void linkAtChainEnd(cPlaceTopics& record, s32 slot);
    cPlaceTopics* findKeyedEntry(u8 place);
    const cPlaceTopics* findKeyedEntry(u8 place) const;
    virtual u8 getScenePlace() const;
    // Whether the statement walks follow the links (the QK set only).
    virtual bool usesLinkedOrder() const { return isLinkedStatements(); }

    // Registries (QKCourtRecord.cpp).
    bool isItemHeld(const cConditionPair& item) const;
    void resetRegistries();

    u8 mClearedByte = 0;
    u8 mSaveRequest = 0;
    cUnitRef mPlayerRef[PLAYER_COUNT];
    cUnitRef mMsgInputRef;
    s32 mSkipUnread = 0;

    cStatement mStatements[STATEMENT_COUNT];
    u32 mStatementCount = 0;
    u32 mCurrentStatement = 0;
    u32 mMarkerIndex = 0;
    u32 mSavedStatement = 0;
    cPresentEntry mPresentEntries[PRESENT_COUNT];
    cInvestigationRecord mPlaceRecords[INVESTIGATION_PLACE_COUNT];
    cInvestigationRecord mInvestigationRecord;
    s32 mPresentedId = 0;
    s32 mPresentedKind = 0;
    s32 mPresentCursor = 0;
    struct cSpotFlag {
        s32 mEvidence;
        s32 mSpot;
        u32 mType;
        s32 mIndex;
    };
    cSpotFlag mSpotFlags[SPOT_FLAG_NUM] = {};
    u32 mSpotFlagNum = 0;
    cWitnessHalf mStands[WITNESS_COUNT];
    cPressLabel mPressResult;
    s32 mPressResultValue = 0;
    cPressLabel mPressLabels[PRESS_COUNT];
    cPressLabel mPressEntries[PRESS_COUNT];
    u8 mPressDone[PRESS_COUNT] = {};
    u8 mAnswered = 0;
    cWitnessHalf mWitnesses[WITNESS_COUNT];
    u32 mDefaultLabel = 0;
    u8 mDefaultLabelSet = 0;
    s32 mPressExtra = 0;
    cChoice mChoices[CHOICE_COUNT];
    s32 mChoiceIndex = 0;
    u8 mChoiceResult = 0;
    u8 mHelpStep = HELP_STEP_NONE;
    std::vector<u32> mEvidenceList;
    std::vector<u32> mCastList;
    cSnapshot mSnapshots[SNAPSHOT_COUNT];
    u32 mSelectedSnapshot = 0;
    u32 mSharedFlags[SHARED_WORDS_MAX] = {};
    // The entries the set keeps of the place topics and moves, and the place
    // number that means none.
    u32 mPlaceEntryNum = PLACE_TOPIC_COUNT;
    u32 mMoveEntryNum = MOVE_ENTRY_COUNT;
    u8 mPlaceNone = 61;
    // The system flag of a started episode, and whether each start step
    // clears system flag 27 first.
    s32 mEpisodeFlag = 80;
    // The testimony numbers the set keeps (16 bits here).
    u32 mNumberMask = 0xFFFFu;
    // Whether addTopicAt and setTopicFollowUp fall back on the current topics
    // of the place, and whether clearTopicChain clears the topic-added mark.
    bool mTopicsReachCurrent = true;
    bool mChainClearsTopicAdded = true;
    bool mClearsStartFlag = true;
    u8 mReserved[8] = {};
    u8 mDetectiveButtons[4] = {};
    s32 mDetectiveWord = 0;
    s32 mDetectiveMode = 4;
    s32 mFlagRefs[FLAG_REF_COUNT] = {-1, -1, -1, -1};
    cPlaceTopics mPlaceTopics[PLACE_TOPIC_COUNT];
    cPlaceTopics mCurrentTopics;
    s32 mTopicCursor = 0;
    u32 mHeardTopics[HEARD_WORDS] = {};
    u8 mTmpPlaceId = 61;
    u8 mTmpNowPlaceOn = 0;
    u64 mPlaceSet64 = 0;
    u32 mPlaceSet32 = 0;
    s32 mMoveCursor = 0;
    cMoveEntry mMoves[MOVE_ENTRY_COUNT];
    u32 mMoveCount = 0;
    s32 mMoveIconSet = 0;
    u64 mVisitedPlaces = 0;
    s32 mMoveAux = 0;
    s32 mReturnPoints[2][2] = {};
    cConditionPair mEndItems[END_ITEM_COUNT];
    cConditionPair mEndFlags[END_ITEM_COUNT];
    cConditionPair mBranchFlags[BRANCH_COUNT];
    cConditionPair mBranchItems[BRANCH_COUNT];
    u32 mFlagLinkCount = 0;
    cFlagLink mFlagLinks[FLAG_LINK_COUNT];
    f32 mPageProgress = 0.0f;
    u64 mWorkValue = 0;
    s32 mJumpRequest = 0;
    u8 mAuxFlag = 0;
    u8 mLoadedFromSave = 0;
    u8 mQuakeReduced = 0;
    s32 mSavedJobThreads = 0;
    cResource* mpPlaceNames = nullptr;
    u8 mFlashEnabled = 0;
    s32 mSkipTarget = 0;
    static sAppTable* mpTables;
};

}  // namespace nQK
