#pragma once
// sGUI: the GUI system. It owns what every GUI unit, layout and text shares:
// the languages and path localisation, the font slots and ruby settings, the
// wrap points, the style and font-filter resources, the message-tag pool,
// three sets of one large vertex and one large index buffer from which texts
// take ranges, and the per-class property tables through which layouts bind
// their parameters to setters.
//
// Only the constructor with a settings record makes a working system; the
// class record's create function makes an empty shell (no pool, no buffers).
#include "app/unit/cSystem.h"
#include "core/container/KxArray.h"
#include "core/property/KxProperty.h"
#include "core/text/KxString.h"
#include "gui/system/GUIEnumerations.h"
#include "gui/system/GUIMessageTag.h"

class cResource;
class rGUI;
class rGUIFont;
class rGUIIconInfo;
namespace nDraw {
class Texture;
class VertexBuffer;
class IndexBuffer;
}  // namespace nDraw

class sGUI : public cSystem {
    KX_DECLARE_CLASS(sGUI)

public:
    static constexpr u32 LANGUAGE_SLOT_NUM = 3;
    static constexpr u32 FONT_SLOT_NUM = 8;
    static constexpr u32 BUFFER_SET_NUM = 3;
    static constexpr u32 PATH_SIZE = 260;

    // Flag word bits.
    static constexpr u32 FLAG_USE_ICON_FONT_FILTER = 0x1;
    static constexpr u32 FLAG_USE_SYSTEM_FONT = 0x2;
    static constexpr u32 FLAG_COMPACTION = 0x4;

    struct Settings {
        u32 mTagCount = 32768;
        u32 mVBSize = 0x200000;
        u32 mIBSize = 0x80000;
        u8 mDefaultWrapPoints = 1;
    };

    // One range of the shared vertex or index buffers, owned by its user; it
    // has the same offset in all three buffers of its kind.
    struct Range {
        static constexpr u32 SIZE_MASK = 0x7FFFFF;
        static constexpr u32 ALLOCATED = 1u << 23;
        static constexpr u32 SET_SHIFT = 24;
        static constexpr u32 SET_MASK = 7u << SET_SHIFT;  // sets that still need the data written
        static constexpr u32 PINNED = 1u << 27;           // compaction never moves it
        static constexpr u32 FREE_AFTER = 1u << 30;       // free space up to the next range

        u32 mOffset = 0;
        u32 mWord = 0;
        Range* mpPrev = nullptr;
        Range* mpNext = nullptr;

        u32 getSize() const { return mWord & SIZE_MASK; }
        bool isAllocated() const { return (mWord & ALLOCATED) != 0; }
        u32 getSetMask() const { return (mWord & SET_MASK) >> SET_SHIFT; }
    };

    struct NamedValue {
        const char* mpName;
        u32 mValue;
    };

    // One property of a class as layouts bind it: the setter of an accessor
    // property, or the callback of an event property with its number.
    struct PropertyEntry {
        u16 mType;
        u16 mCount;  // "event" and "event32": the number registered with the property
        const char* mpName;
        KxPropertySetter mSetter;
        KxPropertyEventFunction mEvent;
    };
    struct ClassEntry {
        u32 mClassId;  // 0 ends a table
        u32 mPropertyCount;
        PropertyEntry* mpProperties;
    };

    sGUI();
    explicit sGUI(const Settings& settings);
    ~sGUI() override;

    static sGUI* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;

    // ---- The GUI system's own slots ----
    // Rotates the buffer sets and locks the new set; re-stamps ranges on a
    // screen change; compacts when asked.
    virtual void prepareFrame();
    // Unlocks the current set's buffers.
    virtual void finishFrame();
    virtual void releaseTagPayload(void* payload);
    virtual bool onMissingGlyph(void* analyzer, cResource* font, u32 code);
    virtual void onTagPoolEmpty();
    virtual void onMessageTag(void* analyzer, u32 code, const char* argument, bool closing, void* owner);
    // The value of the first pair named `name` in a table ended by a null
    // name, or 0xFFFFFFFF.
    virtual u32 findNamedValue(const NamedValue* table, const char* name);
    virtual void* allocate(u32 size);
    virtual void free(void* block);

    // ---- Message-tag pool ----
    nGUI::MTag* takeMessageTag(u32 kind);
    nGUI::MTag* takeMessageTags(u32 count);
    void releaseMessageTag(nGUI::MTag* tag);
    void releaseMessageTags(nGUI::MTag** head);
    u32 getFreeTagCount() const { return mFreeTagCount; }
    u32 getTagCount() const { return mTagCount; }

    // ---- Buffer ranges ----
    bool allocVertexRange(Range* range, u32 size);
    bool allocIndexRange(Range* range, u32 size);
    void freeVertexRange(Range* range);
    void freeIndexRange(Range* range);
    // One pass that closes gaps in front of unpinned ranges.
    void compactRanges(Range* head);
    // Every range of both lists must be written again in every set.
    void restampRanges();
    void requestCompaction() { mFlags |= FLAG_COMPACTION; }
    Range* getVertexRangeHead() { return &mVertexHead; }
    Range* getIndexRangeHead() { return &mIndexHead; }
    u32 getVBBlankSize() const { return mVBBlankSize; }
    u32 getIBBlankSize() const { return mIBBlankSize; }
    u32 getCreatedSetMask() const { return mCreatedSetMask; }
    u32 getCurrentSet() const { return mCurrentSet; }
    u32 getCurrentSetBit() const { return mCurrentSetBit; }
    void* getLockedVertices() const { return mpLockedVertices; }
    // The buffers of the set in use this frame (null without a device).
    nDraw::VertexBuffer* getCurrentVertexBuffer() const { return mpVertexBuffers[mCurrentSet]; }
    nDraw::IndexBuffer* getCurrentIndexBuffer() const { return mpIndexBuffers[mCurrentSet]; }
    void* getLockedIndices() const { return mpLockedIndices; }

    // ---- Class property tables ----
    const ClassEntry* getObjectClassTable() const { return mpObjectClassTable; }
    const ClassEntry* getInstanceClassTable() const { return mpInstanceClassTable; }
    static const ClassEntry* findClassProperties(const ClassEntry* table, u32 classId);
    static const PropertyEntry* findClassProperty(const ClassEntry* entry, const char* name);

    // ---- Paths ----
    // Three-letter language tokens become the code of Language[slot]; `out`
    // (PATH_SIZE bytes) may be the path itself.
    void replaceLanguageCode(char* out, const char* path, u32 slot) const;
    // Three-letter platform tags become "win".
    static void replacePlatformCode(char* out, const char* path);

    // ---- Alpha mask ----
    // A reference to the shared mask texture, made at the screen size first.
    nDraw::Texture* acquireAlphaMask();
    void releaseAlphaMask();
    nDraw::Texture* getAlphaMask() const { return mpAlphaMask; }

    // ---- Wrap points ----
    void addWrapPoint(u32 code, bool startNewLine, bool valid);
    nGUI::WrapPoint* findWrapPoint(u32 code) const;
    const KxArray& getWrapPoints() const { return mWrapPointList; }

    // ---- Languages, fonts, styles, filters ----
    u32 getLanguage(u32 index) const { return index < LANGUAGE_SLOT_NUM ? mLanguage[index] : 0; }
    void setLanguage(u32 value, u32 index);
    cResource* getFontSlot(u32 index) const { return index < FONT_SLOT_NUM ? mpFontSlot[index] : nullptr; }
    void setFontSlot(cResource* font, u32 index);
    void setIconFont(cResource* font);
    void setRubyFont(cResource* font);
    void setStyle(cResource* style);
    cResource* getIconFont() const { return mpIconFont; }
    cResource* getRubyFont() const { return mpRubyFont; }
    cResource* getStyle() const { return mpStyle; }
    bool loadFontFilterResource(const char* path);
    KxObject* getFontFilter(u32 id) const;
    rGUI* getFontFilterResource() const { return mpFontFilterResource; }
    u32 getFlags() const { return mFlags; }
    u32 getRubyAlignment() const { return mRubyAlignment; }
    void setRubyAlignment(u32 value) { mRubyAlignment = value; }
    s32 getRubyLineSpace() const { return mRubyLineSpace; }
    void setRubyLineSpace(s32 value) { mRubyLineSpace = value; }
    f32 getRubyRatio() const { return mRubyRatio; }
    void setRubyRatio(f32 value) { mRubyRatio = value; }
    u32 getEnableRubySpace() const { return mEnableRubySpace; }
    void setEnableRubySpace(u32 value) { mEnableRubySpace = value; }

    // ---- Icons ----
    // Drops the copied icon table and copies the resource's (none for null).
    void setIconInfo(const rGUIIconInfo* info);
    // The copied icon names and codes, ended by a null name; null when none.
    const NamedValue* getIconTable() const { return static_cast<const NamedValue*>(mpIconEntries); }

    // ---- Text shortening ----
    // The text that shortening appends to a cut line (empty by default).
    const char* getEllipsis() const { return mEllipsis.text(); }
    void setEllipsis(const char* text) { mEllipsis = text; }

    // ---- Font uploads ----
    // Appends a dynamic font with pending glyph uploads to the queue (once);
    // the queue holds a reference, so a font released meanwhile stays valid.
    void queueFontUpload(rGUIFont* font);
    // The frame's upload step: the loaded fonts of the slots whose cache
    // textures are still to be filled join the queue, then one step of the
    // queue's head, which leaves the queue when it reports its uploads done.
    void updateFontUploads();
    rGUIFont* getFontUploadHead() const { return mpFontUploadHead; }

private:
    static sGUI* mpInstance;

    void buildTagPool(u32 count);
    void queueCacheFills();
    void releaseFontUploads();
    void buildBufferSets();
    ClassEntry* buildClassTable(const KxDTI& base);
    ClassEntry* buildClassPropertyTable(ClassEntry* out, const KxDTI& record);
    void freeClassTable(ClassEntry*& table);
    bool allocRange(Range& head, u32& blank, u32 bufferSize, Range* range, u32 size);
    void freeRange(u32& blank, Range* range);
    void replaceResource(cResource*& slot, cResource* value);

    // Property accessors.
    u32 getLanguageCount() const { return LANGUAGE_SLOT_NUM; }
    u32 getFontSlotCount() const { return FONT_SLOT_NUM; }
    bool getUseSystemFont() const { return (mFlags & FLAG_USE_SYSTEM_FONT) != 0; }
    void setUseSystemFont(bool on) { setFlag(FLAG_USE_SYSTEM_FONT, on); }
    bool getUseIconFontFilter() const { return (mFlags & FLAG_USE_ICON_FONT_FILTER) != 0; }
    void setUseIconFontFilter(bool on) { setFlag(FLAG_USE_ICON_FONT_FILTER, on); }
    void setFlag(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }
    cResource* getIconFontValue() const { return mpIconFont; }
    cResource* getStyleValue() const { return mpStyle; }
    cResource* getRubyFontValue() const { return mpRubyFont; }
    u32 getUsedTagCount() const { return mTagCount - mFreeTagCount; }

    nDraw::Texture* mpAlphaMask = nullptr;
    u32 mFlags = 0;
    u32 mLanguage[LANGUAGE_SLOT_NUM] = {};
    cResource* mpFontSlot[FONT_SLOT_NUM] = {};
    rGUIFont* mpFontUploadHead = nullptr;
    cResource* mpIconFont = nullptr;
    void* mpIconEntries = nullptr;
    void* mpIconNames = nullptr;
    KxString mEllipsis;
    rGUI* mpFontFilterResource = nullptr;
    u32 mRubyAlignment = 3;
    u32 mEnableRubySpace = 1;
    s32 mRubyLineSpace = 0;
    f32 mRubyRatio = 0.5f;
    cResource* mpRubyFont = nullptr;

    u32 mFreeTagCount = 0;
    u32 mTagCount = 0;
    nGUI::MTag* mpTags = nullptr;
    nGUI::MTag** mpFreeTags = nullptr;

    ClassEntry* mpObjectClassTable = nullptr;
    ClassEntry* mpInstanceClassTable = nullptr;

    u32 mCreatedSetMask = 0;
    u32 mCurrentSet = 0;
    u32 mCurrentSetBit = 1;
    u32 mVBSize = 0;
    u32 mVBBlankSize = 0;
    nDraw::VertexBuffer* mpVertexBuffers[BUFFER_SET_NUM] = {};
    void* mpLockedVertices = nullptr;
    Range mVertexHead;
    u32 mIBSize = 0;
    u32 mIBBlankSize = 0;
    nDraw::IndexBuffer* mpIndexBuffers[BUFFER_SET_NUM] = {};
    void* mpLockedIndices = nullptr;
    Range mIndexHead;

    KxArray mWrapPointList;
    cResource* mpStyle = nullptr;
};
