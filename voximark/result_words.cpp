// Recognising result words, verbose or numeric, whatever the vendor's spelling.

#include "voximark/result_words.hpp"

#include <array>
#include <cctype>

namespace voximark {

namespace {

// Decides whether a line from the modem is a result word, and which one. match_result reduces the
// line with squeezed, then looks through kSpellings in order and takes the first entry that fits.
// Verbose and numeric replies end up as the same ResultWord, so the rest of the program need not
// know which form the modem used, and word_name turns that value back into words.
struct Spelling {
    // Must be written as squeezed() leaves a line, in capitals without spaces or tabs, or the
    // entry never matches.
    std::string_view squeezed;
    ResultWord word;
    bool prefix;  // the word may be followed by details, as in "CONNECT 9600/ARQ"
};

// The numeric forms cover a modem whose stored profile says V0: its reply to ATZ comes
// before ATE0V1Q0X4 switches to words.
constexpr std::array<Spelling, 18> kSpellings{{
    {"OK", ResultWord::Ok, false},
    {"CONNECT", ResultWord::Connect, true},
    {"RING", ResultWord::Ring, false},
    {"NOCARRIER", ResultWord::NoCarrier, false},
    {"ERROR", ResultWord::Error, false},
    {"NODIALTONE", ResultWord::NoDialtone, false},
    {"BUSY", ResultWord::Busy, false},
    {"NOANSWER", ResultWord::NoAnswer, false},
    {"DELAYED", ResultWord::Delayed, true},
    {"BLACKLISTED", ResultWord::Blacklisted, true},
    {"0", ResultWord::Ok, false},
    {"1", ResultWord::Connect, false},
    {"2", ResultWord::Ring, false},
    {"3", ResultWord::NoCarrier, false},
    {"4", ResultWord::Error, false},
    {"6", ResultWord::NoDialtone, false},
    {"7", ResultWord::Busy, false},
    {"8", ResultWord::NoAnswer, false},
}};

}  // namespace

// Drops blanks inside the line as well as around it, so "NO DIAL TONE" and "No Dialtone" both
// become NODIALTONE. Other control characters stay, so a line ending left on the line would
// prevent an exact match.
std::string squeezed(std::string_view line) {
    std::string out;
    for (char c : line) {
        if (c == ' ' || c == '\t') continue;
        // std::toupper is undefined for negative values other than EOF, so a signed char has to be
        // converted first.
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<ResultWord> match_result(std::string_view line) {
    const std::string key = squeezed(line);
    for (const auto& spelling : kSpellings) {
        // "CONNECT 9600" becomes CONNECT9600 and fits by prefix. The numeric entries need the
        // whole line, so "12" is not read as 1.
        if (key == spelling.squeezed ||
            (spelling.prefix && std::string_view(key).starts_with(spelling.squeezed))) {
            return spelling.word;
        }
    }
    // An empty or blank line ends here too, since no entry is empty.
    return std::nullopt;
}

// Gives one spelling whatever the modem sent: a numeric 7 was matched as Busy and comes out as
// "BUSY".
std::string_view word_name(ResultWord word) {
    switch (word) {
        case ResultWord::Ok:
            return "OK";
        case ResultWord::Connect:
            return "CONNECT";
        case ResultWord::Ring:
            return "RING";
        case ResultWord::NoCarrier:
            return "NO CARRIER";
        case ResultWord::Error:
            return "ERROR";
        case ResultWord::NoDialtone:
            return "NO DIALTONE";
        case ResultWord::Busy:
            return "BUSY";
        case ResultWord::NoAnswer:
            return "NO ANSWER";
        case ResultWord::Delayed:
            return "DELAYED";
        case ResultWord::Blacklisted:
            return "BLACKLISTED";
    }
    return "?";
}

}  // namespace voximark
