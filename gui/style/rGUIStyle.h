#pragma once
// rGUIStyle: the GUI style resource ("gst"), a small table of named text
// styles (an id, the hash of the name, a colour). The file is read whole and
// used in place once its offsets are pointers; every count, offset and name
// is checked against the file first.
#include "app/resource/cResource.h"

class rGUIStyle : public cResource {
    KX_DECLARE_CLASS(rGUIStyle)

public:
    static constexpr u32 MAGIC = 0x00545347;  // "GST\0"
    static constexpr u32 VERSION = 0x10000;
    static constexpr u32 HEADER_SIZE = 48;
    static constexpr u32 MAX_ID = 0xFFFFFE;
    static constexpr u64 NO_NAME = 0xFFFFFFFFu;

    // One style record, 24 bytes in the file and in place.
    struct Style {
        u32 mId;
        u32 mNameHash;  // kxCrc32 of the name with start 0xFFFFFFFF
        u32 mColor;     // bytes R, G, B, A from the low byte
        u32 mUnused;
        const char* mpName;  // null for none
    };
    static_assert(sizeof(Style) == 24);

    rGUIStyle();
    ~rGUIStyle() override;

    const char* getExtension() override { return "gst"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    void unload() override { releaseData(); }
    virtual void releaseData();
    virtual u64 getStyleKey() const { return mKey; }

    // Loads an image already in memory (a copy is taken).
    bool loadImage(const void* data, u32 size);
    const Style* findStyle(u32 id) const;
    const Style* findStyleByName(const char* name) const;

    u32 getStyleCount() const { return mpStyles != nullptr ? mStyleCount : 0; }
    const Style* getStyles() const { return mpStyles; }
    u32 getFlags() const { return mFlags; }
    bool isImageLoaded() const { return mpImage != nullptr; }

private:
    // Checks the image and turns its offsets into pointers.
    bool relocate(u32 size);

    u8* mpImage = nullptr;
    u32 mFlags = 0;
    u32 mStyleCount = 0;
    u64 mKey = 0;
    Style* mpStyles = nullptr;
};
