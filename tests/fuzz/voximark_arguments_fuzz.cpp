// VOXIMARK's argument checks on arbitrary words (the input split at NUL
// bytes): a request that is accepted keeps to the dialler's limits.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        words.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    voximark::Request request;
    try {
        request = voximark::parse_arguments(words);
    } catch (...) {
        // Refused: the usage error names the value, which is all there is
        // to check here.
        return 0;
    }
    FUZZ_CHECK(request.delay_seconds <= voximark::max_delay_seconds);
    FUZZ_CHECK(request.pager.size() <= voximark::max_number_length);
    FUZZ_CHECK(request.pager.find('w') == std::string::npos);
    FUZZ_CHECK(!request.port.device.empty());
    FUZZ_CHECK(words.size() >= 4);
    return 0;
}
