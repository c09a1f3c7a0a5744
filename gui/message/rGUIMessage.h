#pragma once
// rGUIMessage: the texts of one message file ("gmd"): an ordered table of
// UTF-8 messages and an optional table of labels that name them, found
// through 256 buckets by three CRC-32 checksums of the label text.
//
// The loader refuses a file whose records, texts or references do not lie
// inside their blocks: every label text offset must name a terminated text
// of the label block, every reference a record, every bucket chain must end
// within the label count, and the message block must hold all M messages.
#include "app/resource/cResource.h"

class rGUIMessage : public cResource {
    KX_DECLARE_CLASS(rGUIMessage)

public:
    static constexpr u32 MAGIC = 0x00444D47;  // "GMD\0"
    static constexpr u32 VERSION = 0x00010302;
    static constexpr u32 HEADER_SIZE = 40;
    static constexpr u32 LABEL_SIZE = 32;
    static constexpr u32 BUCKET_NUM = 256;
    static constexpr u32 FLAG_SHARED_CHECKSUMS = 1u << 31;
    static constexpr u32 INDEX_MASK = 0x7FFFFFFF;
    // File references: 0 none, all ones record 0, else the record index.
    static constexpr u64 REFERENCE_NONE = 0;
    static constexpr u64 REFERENCE_FIRST = ~u64{0};

    struct Label {
        u32 mIndex;  // bits 0-30 the message index; bit 31 the checksums are shared
        u32 mChecksum2;
        u32 mChecksum3;
        u32 mReserved;
        const char* mpText;
        Label* mpNext;
    };
    static_assert(sizeof(Label) == LABEL_SIZE);

    struct Checksums {
        u32 c1, c2, c3;
    };
    static Checksums computeChecksums(const char* text);

    rGUIMessage();
    ~rGUIMessage() override;

    const char* getExtension() override { return "gmd"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { releaseData(); }
    virtual void releaseData();
    virtual void* allocData(u64 size);
    virtual void freeData(void* block);

    // The message's text; the empty text for an index past the table.
    const char* getMessage(u32 index) const;
    const Label* findLabel(const char* text) const;
    // The message index of the label, or -1.
    s32 getMessageIndex(const char* text) const;
    // False for the placeholder texts "Invalid Message", "DUMMY" and "HARDUMMY".
    static bool isValidMessage(const char* text);

    u32 getVersion() const { return mVersion; }
    u32 getMessageCount() const { return mMessageCount; }
    u32 getLabelCount() const { return mLabelCount; }
    const Label* getLabels() const { return mpLabels; }
    const Label* getBucket(u32 index) const { return index < BUCKET_NUM ? mpBuckets[index] : nullptr; }
    const char* getName() const { return mpName != nullptr ? mpName : ""; }
    u32 getHeaderWord() const { return mHeaderWord; }
    u64 getHeaderWord2() const { return mHeaderWord2; }

private:
    struct FileLabel;
    bool readLabels(class KxBoundedReader& in, u32 labelTextSize);
    bool linkLabels(const FileLabel* records, const u64* buckets, u32 labelTextSize);
    bool readMessages(KxBoundedReader& in, u32 messageTextSize);
    bool chainsEnd() const;
    u64 referenceOf(const Label* label) const;

    u32 mVersion = VERSION;
    u32 mHeaderWord = 0xFFFFFFFFu;
    u64 mHeaderWord2 = 0;
    u32 mLabelCount = 0;
    Label* mpLabels = nullptr;
    u32 mLabelTextSize = 0;
    char* mpLabelText = nullptr;
    u32 mMessageCount = 0;
    char* mpName = nullptr;
    u32 mMessageTextSize = 0;
    char* mpMessageText = nullptr;
    const char** mpMessages = nullptr;
    Label* mpBuckets[BUCKET_NUM] = {};
};
