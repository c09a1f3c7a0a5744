#pragma once
// The system dialog's messages of the save-data operations: progress while
// a file is read, written or deleted, the damaged-file questions and the
// failures, and the save and load screen's questions and notice, whose
// tags say how they are answered. They join the system message file.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSampleData {

std::vector<std::pair<uint32_t, std::string>> saveDataSystemMessages(const std::string& language);

}  // namespace nSampleData
