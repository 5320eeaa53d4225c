// The item reader over arbitrary file contents until the end-of-file test
// is true: every item takes at least one byte, no value holds a byte the
// file does not, and nothing after the first 0x1A changes what is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/character_source.hpp"
#include "files/item_reader.hpp"
#include "fuzz/fuzz_check.hpp"
#include "posix_files/posix_file_system.hpp"
#include "values/run_error.hpp"

namespace {

// Reads come from the bytes in memory instead of a file, in pieces of a
// size the input chooses, so that items cross every refill boundary. A
// long item is read again by position.
class BytesAsFile : public posix_files::SystemCalls {
  public:
    BytesAsFile(std::string_view bytes, std::size_t piece) : whole_(bytes), piece_(piece) {}

    ssize_t read(int fd, void* buffer, std::size_t count) override {
        const ssize_t taken = pread(fd, buffer, count, offset_);
        offset_ += taken;
        return taken;
    }
    ssize_t pread(int, void* buffer, std::size_t count, off_t offset) override {
        const std::string_view rest = whole_.substr(std::min(whole_.size(), to_size(offset)));
        const std::size_t taken = std::min({count, piece_, rest.size()});
        std::memcpy(buffer, rest.data(), taken);
        return static_cast<ssize_t>(taken);
    }

  private:
    static std::size_t to_size(off_t offset) { return static_cast<std::size_t>(offset); }

    std::string_view whole_;
    std::size_t piece_;
    off_t offset_ = 0;
};

struct Reading {
    std::vector<std::string> items;
    std::optional<values::ErrorNumber> error;
    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading read_all(std::string_view bytes, std::size_t piece) {
    BytesAsFile file(bytes, piece);
    const posix_files::SystemCallsReplaced replaced(file);
    files::CharacterSource source(0);
    Reading reading;
    try {
        while (!source.at_end()) {
            reading.items.push_back(files::read_item_from(source));
            // An item that took no byte would loop for ever.
            FUZZ_CHECK(reading.items.size() <= bytes.size());
        }
    } catch (const values::RunError& error) {
        reading.error = error.number;
    }
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64 * 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Reading reading = read_all(bytes, piece);
    for (const std::string& item : reading.items) {
        for (char c : item) FUZZ_CHECK(bytes.find(c) != std::string_view::npos);
    }
    // Only the end-of-file test's failure can end the reading early.
    if (reading.error) FUZZ_CHECK(*reading.error == values::ErrorNumber::InputPastEndOfFile);

    // The same bytes in other pieces, and cut at the first 0x1A, read the same.
    FUZZ_CHECK(read_all(bytes, 512) == reading);
    FUZZ_CHECK(read_all(bytes.substr(0, bytes.find('\x1A')), piece) == reading);
    return 0;
}
