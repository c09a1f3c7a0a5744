#include "sampledata/CreditSamples.h"

#include "game/gui/front/cPortStaffList.h"

namespace nSampleData {

namespace {

// Job-title message -> company name of the company lines; empty for the
// logo rows, which show no name.
const std::pair<int, const char*> kCreditCompanies[] = {{36, ""}, {94, ""}, {15, "Sample Studio"}, {72, "Port Works"}};

const char* creditCompanyOf(int message) {
    for (const auto& [number, name] : kCreditCompanies)
        if (number == message) return name;
    return nullptr;
}

}  // namespace

std::vector<std::pair<uint32_t, std::string>> creditStaffMessages() {
    std::vector<std::pair<uint32_t, std::string>> messages;
    for (int line = 0; line < cPortStaffList::STAFF_LINE_NUM; ++line) {
        const cPortCreditJob* job = cPortStaffList::jobOfLine(line);
        const char* company = job != nullptr ? creditCompanyOf(job->mMessage) : nullptr;
        messages.push_back({uint32_t(line), company != nullptr ? company : "Staff " + std::to_string(line)});
    }
    return messages;
}

std::vector<std::pair<uint32_t, std::string>> creditJobMessages() {
    std::vector<std::pair<uint32_t, std::string>> messages;
    for (int message = 0; message < cPortStaffList::JOB_NUM; ++message) {
        const char* company = creditCompanyOf(message);
        messages.push_back({uint32_t(message), company != nullptr ? company : "Job " + std::to_string(message)});
    }
    return messages;
}

}  // namespace nSampleData
