// VOXIMARK's reading of modem lines: squeezing is idempotent and leaves no
// blank and no lower-case letter, and a result word read from a line is
// read again from its own name and from the squeezed line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "voximark/result_words.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string squeezed = voximark::squeezed(line);
    FUZZ_CHECK(squeezed.size() <= line.size());
    FUZZ_CHECK(voximark::squeezed(squeezed) == squeezed);
    for (char c : squeezed) FUZZ_CHECK(c != ' ' && c != '\t' && !(c >= 'a' && c <= 'z'));

    const auto word = voximark::match_result(line);
    FUZZ_CHECK(voximark::match_result(squeezed) == word);
    if (word) {
        FUZZ_CHECK(!voximark::word_name(*word).empty());
        FUZZ_CHECK(voximark::match_result(voximark::word_name(*word)) == word);
    }
    return 0;
}
