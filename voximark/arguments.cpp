// Checking the delay, the COM port and the two numbers, character by character.

#include "voximark/arguments.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "voximark/quoting.hpp"
#include "voximark/usage_error.hpp"

namespace voximark {

namespace {

// Turns the words after the program name into a Request, or throws UsageError at the first one it
// cannot use. parse_arguments hands the words to parse_option first, which takes over when the
// leading word starts with "--" and is not --dry-run. Otherwise a leading --dry-run is stripped
// and exactly four words must remain, checked from left to right. No state is kept between calls,
// and what differs by system comes in through SystemTraits.
constexpr std::string_view kDryRunFlag = "--dry-run";
constexpr std::string_view kProbeFlag = "--probe";
constexpr std::string_view kHelpFlag = "--help";
constexpr std::string_view kVersionFlag = "--version";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void refuse(const std::string& message) {
    throw UsageError(message);
}

// Built during static initialisation, so parse_delay must not be reached from another file's
// static initialiser.
const std::string kDelayRange =
    "a whole number of seconds from 0 to " + std::to_string(kMaxDelaySeconds);

unsigned parse_delay(std::string_view text) {
    if (text.empty()) refuse("the delay is empty; give " + kDelayRange);
    bool all_digits = true;
    // from_chars stops at the first non-digit and still reports success, so "12x" would pass as 12
    // without this scan.
    for (char c : text) all_digits = all_digits && is_digit(c);
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error test catches overflow: for 99999999999 from_chars leaves value at 0, which would
    // pass the range test. Leading zeros are accepted, so "007" gives 7.
    if (!all_digits || error != std::errc{} || value > kMaxDelaySeconds) {
        refuse("the delay " + quoted(text) + " is not " + kDelayRange);
    }
    return value;
}

Port parse_port(std::string_view text, const SystemTraits& traits) {
    if (text.empty()) refuse("the COM port is empty; give COM1 to COM4 or a device path");
    // Tested before any upper-casing, so a device path keeps its case.
    if (traits.is_device_path(text)) return Port{"", std::string(text)};

    std::string name;
    // toupper is undefined for negative values, which a plain char above 127 may have; hence the
    // cast.
    for (char c : text) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Drops one trailing colon only: "com2:" becomes "COM2", while "com2::" is left five
    // characters long and refused.
    if (name.ends_with(':')) name.pop_back();
    const bool com =
        name.size() == 4 && name.starts_with("COM") && name[3] >= '1' && name[3] <= '4';
    if (!com) {
        refuse("unknown COM port " + quoted(text) +
               "; give COM1 to COM4 or a device path such as " + traits.device_example);
    }
    return Port{name, {}};
}

// Limits apply to the cleaned number, but the message quotes what the user typed. The digit test
// is needed because "*,#" passes the pager's character filter.
void check_dialable(std::string_view what, std::string_view original, std::string_view cleaned) {
    if (cleaned.size() > kMaxNumberLength) {
        refuse("the " + std::string(what) + " " + quoted(original) + " is longer than " +
               std::to_string(kMaxNumberLength) + " characters");
    }
    bool has_digit = false;
    for (char c : cleaned) has_digit = has_digit || is_digit(c);
    if (!has_digit) refuse("the " + std::string(what) + " " + quoted(original) + " has no digits");
}

[[noreturn]] void refuse_character(std::string_view what, std::string_view original, char c,
                                   std::string_view allowed) {
    // The view points at the parameter c, which lives until refuse has thrown with its own copy of
    // the text.
    refuse("the " + std::string(what) + " " + quoted(original) + " holds " +
           quoted(std::string_view(&c, 1)) + ", which cannot be dialled; use only " +
           std::string(allowed));
}

// Only characters that dial or pause are kept, so that no value can end the dial
// command early (";", CR) or slip in another command (letters, "AT").
std::string parse_pager(std::string_view text) {
    if (text.empty()) refuse("the pager number is empty");
    std::string cleaned;
    for (char c : text) {
        if (is_digit(c) || c == '*' || c == '#' || c == ',' || c == '@' || c == 'W') {
            cleaned += c;
        } else if (c == 'w') {
            // dial_timeout looks for the upper-case W only; a small one would count as a 100 ms
            // tone and lose the 60 s allowed for the line to answer.
            cleaned += 'W';
        } else if (c == '-' || c == '(' || c == ')' || c == ' ') {
            continue;  // layout only; most modems ignore them too
        } else {
            refuse_character("pager number", text, c,
                             "0-9 * # , W @ and the separators - ( ) and space");
        }
    }
    // Runs after the loop so that separators don't count towards the length; input such as "( )"
    // arrives here empty and is refused for having no digits.
    check_dialable("pager number", text, cleaned);
    return cleaned;
}

std::string parse_callback(std::string_view text) {
    if (text.empty()) refuse("the callback number is empty");
    for (char c : text) {
        // Stricter than the pager number: separators are refused, not dropped, and so is "#",
        // which make_dial_plan appends itself.
        if (!is_digit(c) && c != '*') refuse_character("callback number", text, c, "0-9 and *");
    }
    check_dialable("callback number", text, text);
    return std::string(text);
}

// --help, --version and --probe stand first and take nothing but the probe's port.
std::optional<Request> parse_option(std::span<const std::string_view> args,
                                    const SystemTraits& traits) {
    // The empty test must come first, since front() needs an element. No words at all fall through
    // to the count check in parse_arguments, which reports 0.
    if (args.empty() || !args.front().starts_with("--") || args.front() == kDryRunFlag) {
        return std::nullopt;
    }
    const std::string_view option = args.front();
    Request request;
    if (option == kProbeFlag) {
        if (args.size() != 2) {
            refuse("--probe takes one argument, the COM port; got " +
                   std::to_string(args.size() - 1));
        }
        request.mode = Mode::Probe;
        request.port = parse_port(args[1], traits);
        return request;
    }
    if (option != kHelpFlag && option != kVersionFlag) {
        refuse("unknown option " + quoted(option));
    }
    if (args.size() != 1) refuse(std::string(option) + " takes no arguments");
    request.mode = option == kHelpFlag ? Mode::Help : Mode::Version;
    return request;
}

}  // namespace

std::string_view usage_text() {
    return "usage: VOXIMARK [--dry-run] <delay seconds> <COM port> <pager number> "
           "<callback number>\n"
           "       VOXIMARK --probe <COM port>\n"
           "       VOXIMARK --help | --version";
}

Request parse_arguments(std::span<const std::string_view> args, const SystemTraits& traits) {
    if (auto request = parse_option(args, traits)) return *request;
    Request request;
    // Accepted only as the first word, and only before a page: "--dry-run --probe COM1" leaves two
    // words here and is refused with "got 2".
    if (!args.empty() && args.front() == kDryRunFlag) {
        request.dry_run = true;
        args = args.subspan(1);
    }
    if (args.size() != 4) {
        refuse("expected 4 arguments, the delay, COM port, pager number and callback number; got " +
               std::to_string(args.size()));
    }
    request.delay_seconds = parse_delay(args[0]);
    request.port = parse_port(args[1], traits);
    request.pager = parse_pager(args[2]);
    request.callback = parse_callback(args[3]);
    return request;
}

}  // namespace voximark
