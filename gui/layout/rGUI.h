#pragma once
// rGUI: the GUI layout resource ("gui"), one screen in one file. The file is
// read whole, checked, and relocated in place: every stored offset and index
// becomes a pointer, parameter records are bound to the setters of their
// class's properties, and the referenced resources are requested.
#include "app/resource/cResource.h"
#include "core/text/KxString.h"
#include "gui/layout/GUILayoutFormat.h"

namespace nDraw {
class VertexBuffer;
}

class rGUI : public cResource {
    KX_DECLARE_CLASS(rGUI)

public:
    // Flag bits (a copy of the header's).
    static constexpr u32 FLAG_USE_ALPHA_MASK = 0x1;
    static constexpr u32 FLAG_3D = 0x2;
    // Attribute bits.
    static constexpr u32 ATTR_RELOCATED = 0x1;
    static constexpr u32 ATTR_BASE_Z_SHIFT = 1;
    static constexpr u32 ATTR_FRAME_RATE_MODE = 0x8;
    static constexpr u32 ATTR_LANGUAGE_SHIFT = 4;

    rGUI();
    ~rGUI() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "gui"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    void unload() override { releaseData(); }

    // Loads an image already in memory (a copy is taken).
    bool loadImage(const void* data, u32 size);
    virtual void releaseData();
    virtual bool relocate();
    virtual u64 getLayoutKey() const { return mpHeader != nullptr ? mpHeader->mLayoutKey : 0; }
    virtual u32 getFileObjectCount() const { return mpHeader != nullptr ? mpHeader->mFileObjectCount : 0; }
    virtual KxObject* findFileObject(u32 id) const;
    virtual void* allocateData(u32 size);
    virtual void freeData(void* block);

    nGUI::Animation* findAnimation(u32 id) const;
    nGUI::ResourceRecord* findFont(u32 id) const;
    nGUI::ResourceRecord* findMessage(u32 id) const;
    nGUI::ResourceRecord* findReferencedLayout(u32 id) const;
    nGUI::Texture* findTexture(u32 id) const;
    // Swaps the texture of a record without touching references; the
    // previous texture, or null when no record has the id.
    cResource* setTexture(u32 id, cResource* texture);

    // Whether `bytes` from `at` lie inside the data pool (which ends at the
    // file's end, or at the vertex block when that follows it): extra data
    // whose size only its reader knows is checked here before it is read.
    bool containsData(const void* at, u64 bytes) const;
    u32 getVertexBlockSize() const { return mpHeader != nullptr ? mpHeader->mVertexBlockSize : 0; }
    const nGUI::Header* getHeader() const { return mpHeader; }
    bool isRelocated() const { return (mAttrBits & ATTR_RELOCATED) != 0; }
    u32 getFlags() const { return mFlags; }
    u32 getBaseZ() const { return (mAttrBits >> ATTR_BASE_Z_SHIFT) & 3; }
    u32 getFrameRateMode() const { return (mAttrBits & ATTR_FRAME_RATE_MODE) != 0 ? 1 : 0; }
    u32 getLanguageSettingNo() const { return (mAttrBits >> ATTR_LANGUAGE_SHIFT) & 3; }
    u32 getWidth() const { return mWidth; }
    u32 getHeight() const { return mHeight; }
    KxObject* getFileObject(u32 index) const;
    nDraw::VertexBuffer* getVertexBuffer() const { return mpVertexBuffer; }

    // The size a texture record compares with: width as stored, height as an
    // integer (the texture classes are not built yet; tests may replace it).
    using TextureSizeQuery = bool (*)(cResource* texture, f32* width, u32* height);
    static void setTextureSizeQuery(TextureSizeQuery query) { mpTextureSizeQuery = query; }

private:
    friend class GUILayoutRelocator;

    void freeImage();
    void releaseResource(cResource*& slot);
    void setBit(u32& word, u32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); }
    bool getUseAlphaMask() const { return (mFlags & FLAG_USE_ALPHA_MASK) != 0; }
    void setUseAlphaMask(bool on) { setBit(mFlags, FLAG_USE_ALPHA_MASK, on); }
    bool get3D() const { return (mFlags & FLAG_3D) != 0; }
    void set3D(bool on) { setBit(mFlags, FLAG_3D, on); }
    void setBaseZ(u32 value) {
        mAttrBits = (mAttrBits & ~(3u << ATTR_BASE_Z_SHIFT)) | ((value & 3) << ATTR_BASE_Z_SHIFT);
    }
    void setFrameRateMode(u32 value) { setBit(mAttrBits, ATTR_FRAME_RATE_MODE, (value & 1) != 0); }
    void setLanguageSettingNo(u32 value) {
        mAttrBits = (mAttrBits & ~(3u << ATTR_LANGUAGE_SHIFT)) | ((value & 3) << ATTR_LANGUAGE_SHIFT);
    }

    static TextureSizeQuery mpTextureSizeQuery;

    u8* mpImage = nullptr;
    nGUI::Header* mpHeader = nullptr;
    u32 mImageSize = 0;
    u32 mFlags = 0;
    u32 mAttrBits = 1u << ATTR_BASE_Z_SHIFT;
    u32 mWidth = 1280;
    u32 mHeight = 720;
    KxString mName;
    KxObject** mpFileObjects = nullptr;
    nDraw::VertexBuffer* mpVertexBuffer = nullptr;
};
