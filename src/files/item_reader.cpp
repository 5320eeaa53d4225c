#include "files/item_reader.hpp"

#include <cstdint>
#include <optional>

#include "files/text_bytes.hpp"
#include "values/run_error.hpp"
#include "values/text_bytes.hpp"
#include "values/value_rule.hpp"

namespace files {

namespace {

constexpr auto kCr = static_cast<std::uint8_t>(values::kCarriageReturn);
constexpr auto kLf = static_cast<std::uint8_t>(values::kLineFeed);
constexpr auto kNulByte = static_cast<std::uint8_t>(kNul);
constexpr auto kQuote = static_cast<std::uint8_t>(values::kDoubleQuote);
constexpr auto kComma = static_cast<std::uint8_t>(values::kComma);
constexpr auto kSpace = static_cast<std::uint8_t>(values::kSpace);

// How collecting the item's bytes stopped.
enum class ItemEnd {
    Comma,  // the comma after an unquoted item, used up
    Other,  // the closing quote, or the end of the data
    CarriageReturn,
    OpenQuote,  // the end of the data inside a quoted item
};

// After a CR: a LF directly behind it belongs to the same line end.
void finish_line_end(CharacterSource& source) {
    if (const auto byte = source.take(); byte && *byte != kLf) source.push_back();
}

// After a closing quote or the end of the data: the blanks up to the next
// comma or line end belong to this item; anything else starts the next one.
void finish_separator(CharacterSource& source) {
    for (;;) {
        const auto byte = source.take();
        if (!byte || *byte == kComma) return;
        if (*byte == kCr) return finish_line_end(source);
        if (*byte != kSpace) return source.push_back();
    }
}

// Collects the item's bytes from `first` on. A quoted item keeps its opening
// quote, so that the value rule sees it.
ItemEnd collect(CharacterSource& source, std::uint8_t first, std::string& collected) {
    const bool quoted = first == kQuote;
    const std::uint8_t terminator = quoted ? kQuote : kComma;
    std::optional<std::uint8_t> byte = first;
    if (quoted) {
        collected.push_back(static_cast<char>(kQuote));
        byte = source.take();
    }
    while (byte) {
        if (!quoted && *byte == kCr) return ItemEnd::CarriageReturn;
        if (!quoted && *byte == kLf) {
            // A LF never ends an unquoted item: it goes on in the next line.
            // The LFs and one CR right after them are dropped.
            do {
                byte = source.take();
            } while (byte && *byte == kLf);
            if (byte && *byte == kCr) byte = source.take();
            continue;
        }
        if (*byte == terminator) return quoted ? ItemEnd::Other : ItemEnd::Comma;
        if (*byte != kNulByte) collected.push_back(static_cast<char>(*byte));
        byte = source.take();
    }
    return quoted ? ItemEnd::OpenQuote : ItemEnd::Other;
}

}  // namespace

ItemRead read_item_shaped(CharacterSource& source) {
    auto byte = source.take();
    while (byte && *byte == kSpace) byte = source.take();
    if (!byte) throw values::RunError{values::ErrorNumber::InputPastEndOfFile};

    ItemRead item;
    item.start = source.offset() - 1;
    std::string collected;
    switch (collect(source, *byte, collected)) {
        case ItemEnd::Comma:
            break;
        case ItemEnd::OpenQuote:
            item.quote_left_open = true;
            finish_separator(source);
            break;
        case ItemEnd::Other:
            finish_separator(source);
            break;
        case ItemEnd::CarriageReturn:
            finish_line_end(source);
            break;
    }
    item.value = values::apply_value_rule(collected).value;
    return item;
}

}  // namespace files
