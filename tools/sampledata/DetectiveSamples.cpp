#include "sampledata/DetectiveSamples.h"

#include <initializer_list>

#include "sampledata/EvidenceSamples.h"
#include "stage_writer/StageWriter.h"

namespace nSampleData {

namespace {

std::string command(uint32_t code, std::initializer_list<uint32_t> words) { return scriptCommand(code, words); }

// A page of speaker 1 whose line `text` ends in `wait`; read, it jumps to `next`.
std::string page(const std::string& before, const std::string& text, const std::string& wait, uint32_t next) {
    return before + "<S041 1 1>" + text + wait + "<S196><PAGE>" + command(4, {next});
}

}  // namespace

std::vector<std::string> detectivePassageTexts(bool qk, const std::string& language) {
    const bool japanese = language == "jpn";
    const std::string where = japanese ? "どこ?" : "Where?";
    const uint32_t leftFlag = uint32_t(nStageWriter::kPointOutLeftFlag) + pointOutFlagRow(qk);
    const uint32_t afterThrust = qk ? kDialLabel : kPassageEndLabel;
    std::vector<std::string> texts;
    texts.push_back(page(command(306, {kPointOutId, 1}), where,
                         command(307, {nStageWriter::kPointOutFlagType, leftFlag, 1}), kThrustLabel));
    // A present not yet solved asks again on player 1; a solved one (flag
    // 31, which the present sets) jumps on.
    const uint32_t evidence = evidenceSampleId(qk);
    texts.push_back(page(command(292, {evidence}) + command(275, {evidenceSpotRow(qk)}) + command(276, {}), where,
                         command(293, {kThrustLabel, afterThrust, 0, evidence, 0}) + command(291, {}), afterThrust));
    texts.push_back(qk ? page(command(250, {}), where, command(251, {kDialFlagType, kDialFlagIndex}) + command(252, {}),
                              kPassageEndLabel)
                       : std::string("<S041 1 1>") + where);
    texts.push_back(std::string("<S041 1 1>") + (japanese ? "おわり。" : "The end."));
    return texts;
}

}  // namespace nSampleData
