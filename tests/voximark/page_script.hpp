// What the tests send VOXIMARK's fake modem and how they time it, shared by the test files.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace voximark_test {

inline const std::string kReset = "ATZ\r";
inline const std::string kSetUp = "ATE0V1Q0X4\r";
inline const std::string kDialPager = "ATDT5551234;\r";
inline const std::string kDialCallback = "ATDT5556789#;\r";
inline const std::string kHangUp = "ATH0\r";
// A page of 5551234 with callback 5556789, up to the pager dial's reply.
inline const std::string kTry = kReset + kSetUp + kDialPager;
inline const std::string kWholePage = kTry + kDialCallback + kHangUp;

// Short time-outs, for the cases where the modem's silence is what is tested.
inline const std::map<std::string, std::string> kQuick{{"VOXIMARK_TIMEOUT_MS", "300"},
                                                       {"VOXIMARK_DIAL_TIMEOUT_MS", "300"}};
// Time-outs for runs whose replies come: long enough that a loaded machine never runs them
// out, and never waited out, since the fake modem answers at once.
inline const std::map<std::string, std::string> kPatient{{"VOXIMARK_TIMEOUT_MS", "10000"},
                                                         {"VOXIMARK_DIAL_TIMEOUT_MS", "10000"}};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace voximark_test
