// Stage descriptions of the two effect units data creates by class name.
#include "tools/stage_writer/StageWriter.h"

namespace nStageWriter {

Object sampleEffectEmitter(const std::string& listPath) {
    Object emitter{"uEffectEmitter", {}, {}, {}};
    emitter.values = {{"mpEffectList", "rEffectList " + listPath},
                      {"mControlFlag", "4352"},  // play speed (bit 8) and placement (bit 12)
                      {"mPos", "0 3 0"},
                      {"mPlaySpeed", "0.5"},
                      {"mEmitFlag", "true"}};
    return emitter;
}

Object sampleSimpleEffect(const std::string& listPath, const std::string& verticesPath) {
    Object effect{"uSimpleEffect", {}, {}, {}};
    effect.values = {{"mpEffectList", "rEffectList " + listPath},
                     {"mpVertices", "rVertices " + verticesPath},
                     {"mPos", "1 2 3"}};
    return effect;
}

}  // namespace nStageWriter
