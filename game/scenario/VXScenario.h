#pragma once
// nVX::sScenario: the scenario manager of the VX set. It keeps the same
// story state as the QK set's manager and shares its code, with the VX
// set's sizes and "none" values (8 place-topic entries, 8 move entries,
// place 32), its constant tables (chapters, 16 script blocks, the
// place-to-move map), the operations whose behaviour differs, its record in
// the save image and the override texture of place 16.
#include "game/scenario/QKScenario.h"

class rTexture;

namespace nVX {
class sAppTable;
}

namespace nVX {

class uScriptPlayer;

class sScenario : public nQK::sScenario {
    KX_DECLARE_CLASS(sScenario)

public:
    // Script blocks: 0-9 the scenarios (block 5 is the table ID_SCENARIO_06),
    // then the background, closed background, character, battle, system and
    // macro scripts. Global script numbers run through them in this order.
    static constexpr s32 SCRIPT_BLOCK_COUNT = 16;
    static constexpr s32 SCRIPT_BLOCK_SIZES[SCRIPT_BLOCK_COUNT] = {129, 84, 80, 191, 255, 101, 256, 80,
                                                                   80,  80, 296, 33, 64,  32,  64,  80};
    static constexpr u32 NO_SCENARIO = 999;
    static constexpr u8 PLACE_NONE = 32;
    static constexpr u32 PLACE_ENTRY_COUNT = 8;
    static constexpr u32 MOVE_COUNT = 8;
    static constexpr u32 VX_TEXT_SPEED_COUNT = 11;
    static constexpr u8 OVERRIDE_PLACE = 16;
    static constexpr u32 OVERRIDE_MODEL = 1;
    static constexpr u32 OVERRIDE_MATERIAL = 7;
    static constexpr const char* OVERRIDE_TEXTURE = "VX\\place\\p0206\\p0206_27_BM_NOMIP";

    // Splits a global script number into its block and row: from block 0,
    // while the number is not below the block's size it drops that size and
    // moves on, over at most the 16 blocks.
    static void splitScriptNumber(s32 number, s32& block, s32& row);
    // Row `row` of block `block` as a global script number.
    static s32 joinScriptNumber(s32 block, s32 row);

    sScenario();
    ~sScenario() override;
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;

    // ---- Operations whose behaviour differs from the QK set's ----
    void reset() override;
    bool isStatusB11() const override { return (mStatusEx >> 3 & 1u) != 0; }
    f32 getTextSpeed(u32 level) const override;
    void setup() override;
    bool loadAddOnNames() override { return false; }
    bool isMenuAllowed() const override;
    s32 getSystemScriptBase() const override { return joinScriptNumber(14, 0); }
    bool startMainScript() override;
    bool startSystemScript() override;
    bool checkScenarioData() override;
    bool requestCheckMessage() override;
    const char* getNameText(u32 kind, u32 row) const override;
    s32 findScriptNo(u32 scenario, u32 chapter, u32 scene) const override;
    s32 getScriptNo() const override { return findScriptNo(mScenarioNo, mChapterNo, mSceneNo); }
    bool isAddOnScenario() const override { return mScenarioNo == 6; }
    s32 getChapterCount(u32 scenario) const override;
    const ::cChapterRow* getChapterRow(u32 scenario, u32 row) const override;
    s32 getScriptCount(s32 block) const override;
    s32 getScriptCountAlt(u32 block) const override;
    s32 toGlobalScriptNo(s32 block, s32 row) const override { return joinScriptNumber(block, row); }
    s32 fromGlobalScriptNo(s32& block, s32& row) const override;
    void clearStatements() override;
    u32 getStatementPosition() const override;
    void clearPlaceTopics() override;
    void loadPlaceTopics() override;
    s32 storePlaceTopics() override;
    bool isCurrentPlaceMove(u32 n) const override;
    void setTmpNowPlaceId(bool on) override;
    void storeToSave(u8* body) override;
    void loadFromSave(const u8* body) override;
    bool applyLoadedState() override;

    // ---- Direct operations that differ ----
    // An absent old id leaves the list and answers its length.
    u32 replaceEvidence(u32 from, u32 to) { return replaceKept(mEvidenceList, from, to); }
    u32 replaceCast(u32 from, u32 to) { return replaceKept(mCastList, from, to); }
    // Witness n (below 6) is stored and used also for id 0.
    void setWitness(u32 n, s32 id, s32 state);
    // Labels are 32 bits wide; a place without a move entry fails.
    bool setMoveLabels(u32 place, s32 first, s32 second, s32 third);
    s32 getPlayerCharacterId() const { return 0; }
    // The visited-place set: one word, places 0-31.
    void setPlaceVisited(u32 place, bool visited);
    bool isPlaceVisited(u32 place) const { return place < PLACE_NONE && (mVisitedPlaces >> place & 1u) != 0; }

    // The live VX table set (the one useVXTables gave, else the main
    // system's), or null.
    static void useVXTables(const sAppTable* tables) { mpVXTables = tables; }
    static const sAppTable* getVXTables();

    // ---- The set's script players ----
    // Player 0-4 of the set, or null; these hide the QK set's accessors.
    uScriptPlayer* getScriptPlayer(u32 index) const { return getVXPlayer(index); }
    void setScriptPlayer(u32 index, uScriptPlayer* player);

    // ---- The override texture of place 16 ----
    // When the scene shows place 16 with a layout whose ornament model 1
    // exists: loads the texture once, sets it as the base texture of that
    // model's material 7 and marks the override applied.
    void applyPlaceOverrideTexture();
    bool isPlaceOverrideApplied() const { return mOverrideApplied != 0; }
    void clearPlaceOverrideApplied() { mOverrideApplied = 0; }
    // How often the texture was asked of the resource manager.
    u32 getOverrideLoadCount() const { return mOverrideLoads; }

    // ---- The leave at an episode's end ----
    // The leave bytes: 1, the chapter it left from, 1 (0, 0, 0 until it leaves).
    void markLeave() {
        mLeaveBytes[0] = 1;
        mLeaveBytes[1] = u8(mChapterNo);
        mLeaveBytes[2] = 1;
    }
    u8 mLeaveBytes[3] = {};
    // Set while the scenario's message must not be replaced: an accepted
    // skip of the stage waits for it.
    u8 mMessageBusy = 0;

    // ---- The choice-id table the choice column reads ----
    // The set's record keeps its choices in 12-byte entries after the six
    // witness halves and the default label: entry 7 + n holds the caption
    // id of choice n; entries outside the four choices answer 0.
    static constexpr u32 CHOICE_ID_FIRST = 7;
    s32 getChoiceId(u32 entry) const {
        return entry >= CHOICE_ID_FIRST && entry - CHOICE_ID_FIRST < CHOICE_COUNT ? mChoices[entry - CHOICE_ID_FIRST].mValue
                                                                                  : 0;
    }

protected:
    u32 getSharedFlagTables(cFlagWords* out) const override;
    cFlagWords getRetryFlags() const override;
    u32 getRetryFlagsOffset() const override;
    s32 getMoveEntryOf(u32 place) const override;
    void setScenarioNumbers(u32 scenario, u32 chapter, u32 scene, s32 script) override;
    u8 getScenePlace() const override;
    bool usesLinkedOrder() const override { return false; }
    u32 getPlayerState(u32 index) const override;
    // A pause holds the SEs only; the scene's pause holds no sound.
    void pauseSound(bool on, bool scenePause) override;
    s32 getPositionCamera(s32 position) const override;

private:
    // Script player 0-4 of the set, or null.
    uScriptPlayer* getVXPlayer(u32 index) const;
    static u32 replaceKept(std::vector<u32>& list, u32 from, u32 to);
    void writeTestimony(u8* body) const;
    void readTestimony(const u8* body);
    bool loadOverrideTexture();

    static const sAppTable* mpVXTables;
    rTexture* mpOverrideTexture = nullptr;
    u8 mOverrideApplied = 0;
    u32 mOverrideLoads = 0;
};

}  // namespace nVX
