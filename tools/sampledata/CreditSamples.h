#pragma once
// The port credits' sample messages: a staff file of 258 lines ("Staff
// <line>") and a job-title file ("Job <message>"), with the company lines
// the list makes room for: the two logo rows (empty line and title), a
// company named like its title at line 145 and the short one at line 165.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nSampleData {

inline constexpr const char* kCreditStaffMessages = "msgCommon\\credit_staff_name";
inline constexpr const char* kCreditJobMessages = "msgCommon\\credit_job_name_jpn";

std::vector<std::pair<uint32_t, std::string>> creditStaffMessages();
std::vector<std::pair<uint32_t, std::string>> creditJobMessages();

}  // namespace nSampleData
