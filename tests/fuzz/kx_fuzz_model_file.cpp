// Loads fuzzer bytes as a model file on the headless render system: every
// section, count and index is checked before anything is built, so nothing
// reads outside the input or the tables. A file that loads is given to a
// model unit, which takes its materials and bounds.
#include <cstdint>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"

namespace {

sRender* gRender = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (8u << 20)) return 0;
    rModel* model = kxNew<rModel>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (model->load(stream) && model->postLoad()) {
        uBaseModel* unit = kxNew<uBaseModel>();
        unit->setModel(model);
        unit->move();
        for (u32 i = 0; i < model->mPrimitiveNum; ++i) {
            if (unit->getMaterial(model->mpPrimitive[i].getMaterialNo()) == nullptr) abort();
        }
        unit->setModel(nullptr);
        kxDelete(unit);
    }
    kxDelete(model);
    flushFuzzRender(gRender);
    return 0;
}
