// VOXIMARK's argument checks on arbitrary words (the input split at NUL
// bytes): a request that is accepted keeps to the dialler's limits.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "voximark/arguments.hpp"
#include "voximark/posix/system_traits.hpp"
#include "voximark/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        words.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    // The system's own devices behind COM1 to COM4, with no setting.
    static const voximark::Settings defaults = voximark::read_settings(
        [](const char*) -> const char* { return nullptr; }, voximark::posix_traits());
    voximark::Request request;
    try {
        request = voximark::parse_arguments(words, voximark::posix_traits());
    } catch (...) {
        // Refused: the usage error names the value, which is all there is
        // to check here.
        return 0;
    }
    switch (request.mode) {
        case voximark::Mode::Page:
            FUZZ_CHECK(request.delay_seconds <= voximark::kMaxDelaySeconds);
            FUZZ_CHECK(request.pager.size() <= voximark::kMaxNumberLength);
            FUZZ_CHECK(request.pager.find('w') == std::string::npos);
            FUZZ_CHECK(!voximark::with_device(request.port, defaults).device.empty());
            FUZZ_CHECK(words.size() >= 4);
            break;
        case voximark::Mode::Probe:
            FUZZ_CHECK(!voximark::with_device(request.port, defaults).device.empty());
            FUZZ_CHECK(words.size() == 2);
            break;
        case voximark::Mode::Help:
        case voximark::Mode::Version:
            FUZZ_CHECK(words.size() == 1);
            break;
    }
    return 0;
}
