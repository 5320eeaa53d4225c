#include "files/item_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "files/text_bytes.hpp"
#include "files/transfer_buffer.hpp"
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

// What the first look at an item keeps: its bytes while they are few, and
// how many there are.
struct FirstLook {
    static constexpr std::size_t kBytesHeld = kTransferBufferSize;
    std::string bytes;
    std::size_t count = 0;
    void push_back(char byte) {
        if (count++ < kBytesHeld) bytes.push_back(byte);
    }
};

// Collects the item's bytes from `first` on into `collected` (a string or
// a first look). A quoted item keeps its opening quote, so that the value rule
// sees it.
template <typename Bytes>
ItemEnd collect(CharacterSource& source, std::uint8_t first, Bytes& collected) {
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

// The value out of the item's bytes, in the string that holds them.
std::string value_of(std::string collected) {
    const values::ValueSpan span = values::value_span(collected);
    collected.erase(span.start + span.length);
    collected.erase(0, span.start);
    return collected;
}

}  // namespace

ItemRead read_item_shaped(CharacterSource& source, std::size_t keep_up_to) {
    auto byte = source.take();
    while (byte && *byte == kSpace) byte = source.take();
    if (!byte) throw values::RunError{values::ErrorNumber::InputPastEndOfFile};

    ItemRead item;
    item.start = source.offset() - 1;
    // A long item's bytes are counted first, then taken again into a
    // string of exactly that size: a growing string would double its room
    // (and copy itself) on the way to the item's size.
    FirstLook look;
    const ItemEnd end = collect(source, *byte, look);
    if (look.count > keep_up_to) {
        item.value_kept = false;
    } else if (look.count <= FirstLook::kBytesHeld) {
        item.value = value_of(std::move(look.bytes));
    } else {
        source.go_back_to(item.start + 1);
        std::string collected;
        collected.reserve(look.count);
        collect(source, *byte, collected);
        item.value = value_of(std::move(collected));
    }
    switch (end) {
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
    return item;
}

}  // namespace files
