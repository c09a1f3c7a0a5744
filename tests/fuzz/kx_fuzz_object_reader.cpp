// Feeds arbitrary bytes to KxObjectSerializer::readBinary as an object file
// of the serialiser test classes: without a root, into an offered root, and
// with an expected root class through a stream that delivers a few bytes at
// a time. A graph that was read is written again, and a graph that could be
// written must read back. Every object the reads created is deleted after
// each input. Corpus: the files that the serialiser tests write when
// KX_FUZZ_CORPUS names a folder.
#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/support/SerializerClasses.h"
#include "core/support/SerializerFiles.h"
#include "core/support/TestStreams.h"

#include <string>

namespace {

KxObject* readChunked(const std::string& bytes) {
    TestSourceStream source(bytes, 7);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return serializer.readBinary(&source, kSerType, nullptr, &cSerNode::DTI);
}

void writeAndReadAgain(KxObject* root) {
    const SerWritten written = serWrite(root);
    if (written.ok && root != nullptr && serRead(written.bytes) == nullptr) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static cSerTextHandler handler;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    writeAndReadAgain(serRead(bytes));
    {
        cSerNode offered;
        if (serRead(bytes, &offered) == &offered) {
            writeAndReadAgain(&offered);
        }
        deleteTrackedObjects();
    }
    readChunked(bytes);
    deleteTrackedObjects();
    return 0;
}
