#pragma once
// uTutorialButtonIconGUI (GUI id 73): the pictures of pad buttons and keys
// drawn inside texts, one icon instance of the button-guide layout per
// requested button at the caller's screen position. Two lists: list 1 grows
// one icon at a time as a script types its button-icon commands; list 2 is
// set whole by the back log and moved as it scrolls. Only the current list
// is shown, and the glyphs follow the input device (pad sheet or key
// sheets) from the frame after it changes.
#include "game/gui/framework/cTutorialButtonIconList.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjTexture;

class uTutorialButtonIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTutorialButtonIconGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\button_guide";
    static constexpr u32 LIST_SIZE = cTutorialButtonIconList::ENTRY_MAX;
    static constexpr s32 LIST_ADDED = 1;
    static constexpr s32 LIST_SET = 2;
    static constexpr u32 TEMPLATE_ADDED = 26;
    static constexpr u32 TEMPLATE_SET = 25;
    static constexpr u32 OBJECT_GLYPH = 5;
    static constexpr s32 ICON_PAD = 3;
    static constexpr s32 ICON_KEYBOARD = 4;
    // Buttons below this have glyphs.
    static constexpr s32 BUTTON_NUM = 61;
    static constexpr u32 DRAW_PRIORITY_ADDED = 500;
    static constexpr u32 DRAW_PRIORITY_SET = 351;

    // One icon: its instance (a template or a clone, kept for reuse when
    // the list is cleared), its glyph object and what the glyph shows.
    class cTutorialButtonIconParts : public KxObject {
        KX_DECLARE_CLASS(cTutorialButtonIconParts)

    public:
        // Empty again; the instance and glyph stay bound, the instance hidden.
        void reset();

        s32 mIconKind = 0;  // 3 pad glyph, 4 key glyph
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjTexture* mpGlyph = nullptr;
        f32 mGlyphRect[4] = {};  // left, top, right, bottom
        s32 mTextureKind = 0;    // 2 pad sheet, 3 first key sheet, 4 second
        s32 mButton = -1;
    };

    uTutorialButtonIconGUI();
    // The glyph texture id of texture kind `kind` (17-21).
    static u32 textureIdOf(s32 kind);

    void init() override;
    void move() override;
    // The icons' instances go with the layout: both lists forget them.
    void releaseResource() override;
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    // Adds entry 0 of `request` at its position 0 to list 1 and shows list 1.
    void addIcon(cTutorialButtonIconList& request);
    // List 2 becomes the request's entries (at most 50) and is shown.
    void setIconList(cTutorialButtonIconList& request);
    void selectList(s32 kind);
    // Shows the current list's icons and hides the other list.
    void showList();
    // The current list's icons play their resting sequence.
    void show();
    void hide(s32 kind);
    void clearList(s32 kind);
    // Moves icon `index` of list 2 while list 2 is current.
    void moveIcon(u32 index, f32 x, f32 y);
    // The current list's glyphs again for the input device now in use.
    void refreshIcons();

    s32 getCurrentListKind() const { return mCurrentListKind; }
    u32 getListCount(s32 kind) const;
    const cTutorialButtonIconParts* getParts(s32 kind, u32 index) const;

    cGUIInstNull* mpGroup = nullptr;
    u32 mListCount[2] = {};
    f32 mCurrentRect[4] = {};
    cTutorialButtonIconParts mList[2][LIST_SIZE];
    s32 mCurrentListKind = LIST_ADDED;
    s32 mLastListKind = LIST_ADDED;

private:
    // Both lists by kind; null outside 1-2.
    cTutorialButtonIconParts* listOf(s32 kind);
    u32* countOf(s32 kind);
    // The instance of part `index`: the template itself for the first, a
    // clone of it under the template's parent after; false when none can be
    // made.
    bool bindPart(cTutorialButtonIconParts& part, u32 index, cGUIInstAnimation* templ);
    // The glyph of `part` for the input device now in use.
    void applyGlyph(cTutorialButtonIconParts& part);
    // Fills `part` from entry `index` of `request` and writes the icon kind back.
    void fill(cTutorialButtonIconParts& part, cTutorialButtonIconList& request, u32 index);
    void resetList(s32 kind);
    cGUIInstAnimation* findTemplate(u32 id);
};
