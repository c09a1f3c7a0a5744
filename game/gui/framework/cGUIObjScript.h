#pragma once
// cGUIObjScript: the text object of the script players. When its typing
// reaches a command node it hands the node's record to its owning player of
// the running episode set; a skip byte drops records while the text skips
// to the end of a block. It answers the players' questions about the nodes
// around the typing position.
#include "gui/object/cGUIObjMessage.h"

struct cScriptParam;

class cGUIObjScript : public cGUIObjText {
    KX_DECLARE_CLASS(cGUIObjScript)

public:
    // A new text (or none) drops a skip that its block never ended, so the
    // commands of later texts run.
    void setMessage(const char* text, u32 length, s32 page) override;
    void clearMessage() override;
    void onCommandTyped(void* payload, u32 flags) override;
    bool isWindowCommand(const void* payload) const override;

    // Hands `record` to the owner: the QK set's player with the skip rule,
    // the VX set's player without it; nothing for another set or owner.
    void runRecord(const cScriptParam& record);
    // Sets the skip byte and walks from the current node to the 803 that
    // closes the current block (2 opens a nested one), counting page breaks;
    // moves to the page reached when it is another. The page reached.
    u32 skipToBlockEnd();

    // A paused text stands still: its update gets a time step of 0.
    void update(f32 delta) override;
    // Colour codes of the owner's records, when the owner is the running
    // set's script player.
    void applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) override;
    void applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record);

    // The record is the command the save data keeps as the current page's:
    // 33 and (VX set) 651 compare with their saved copies, the others are
    // the page-resuming commands.
    bool isSavedCommand(const cScriptParam& record) const;
    static bool isPageResumeCommand(u32 opcode);
    // The node at the typing position is a command at which talking stops.
    bool isAtTalkStopCode() const;
    // The node two places after the typing position is a page break.
    bool isPageEndAhead() const;
    // A window-waiting command comes before the text's first character.
    bool hasWaitCodeBeforeText() const;
    // The first node from the typing position on that `predicate` accepts.
    template <class Predicate>
    const nGUI::MTag* findNodeFrom(Predicate predicate) const {
        for (const nGUI::MTag* tag = getCurrentTag(); tag != nullptr; tag = tag->mpNext) {
            if (predicate(tag)) return tag;
        }
        return nullptr;
    }

    // The record of the current node when it is a command node, else null.
    const cScriptParam* getCurrentCommand() const;
    // The current node is a command whose opcode is one of `opcodes`.
    bool isCurrentCommandIn(const u32* opcodes, u32 count) const;
    // The node after the current one is a page break.
    bool isNextNodePageBreak() const;

    u8 mSkip = 0;
    u8 mPaused = 0;
    u32 mSavedColor = 0;
};
