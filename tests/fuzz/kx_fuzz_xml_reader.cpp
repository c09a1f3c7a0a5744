// Feeds arbitrary bytes to KxXmlReader. The first byte picks the reader's
// mode, how the stream is cut and on which event the handler gives up; the
// handler reads every string it is handed, so bad pointers show up, and
// decodes every element named after a property type as that type's value
// and writes it out again.
#include "core/property/KxProperty.h"
#include "core/serial/KxXmlHandler.h"
#include "core/serial/KxXmlReader.h"
#include "core/serial/KxXmlValueForm.h"
#include "core/serial/KxXmlWriter.h"
#include "core/support/TestStreams.h"

#include <cstring>
#include <string>

namespace {

class TouchingHandler : public KxXmlHandler {
public:
    explicit TouchingHandler(u32 failAfter) : mFailAfter(failAfter) {}
    void endElement(const char* pName) override { touch(pName); }
    void characters(const char* pText, s32 length) override {
        if (length < 0 || std::strlen(pText) > u32(length)) {
            __builtin_trap();
        }
    }
    void processingInstruction(const char* pTarget, const char* pData) override {
        touch(pTarget);
        touch(pData);
    }
    void startElement(const char* pName, const KxXmlAttribute* pAttributes, u32 count) override {
        if (count > KxXmlReader::kMaxAttributes) {
            __builtin_trap();
        }
        touch(pName);
        for (u32 i = 0; i < count; ++i) {
            touch(pAttributes[i].mpName);
            touch(pAttributes[i].mpValue);
        }
        decodeValue(kxPropertyTypeFromName(pName), pAttributes, count);
    }

private:
    void decodeValue(u16 type, const KxXmlAttribute* pAttributes, u32 count) {
        alignas(16) u8 value[256] = {};
        if (kxPropertyValueSize(type) > sizeof(value) || !kxXmlReadValue(type, pAttributes, count, value)) {
            return;
        }
        TestSinkStream sink;
        KxXmlWriter writer(&sink, KxXmlWriter::KX_XML_WRITE_UTF8);
        writer.beginElement("v");
        kxXmlWriteValue(writer, type, value);
        writer.endElement();
    }

    void touch(const char* pText) {
        mSum += std::strlen(pText);
        if (mFailAfter != 0 && ++mEvents == mFailAfter) {
            setFailed();
        }
    }
    u32 mFailAfter;
    u32 mEvents = 0;
    size_t mSum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const u8 control = data[0];
    const s32 mode = control & 3;
    const u32 chunk = (control & 4) != 0 ? 1 + (control >> 5) : 4096;
    const u32 failAfter = (control & 8) != 0 ? 1 + (control >> 4) : 0;
    TestSourceStream source(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), chunk);
    KxXmlReader reader(&source, mode);
    TouchingHandler handler(failAfter);
    reader.parse(&handler);
    return 0;
}
