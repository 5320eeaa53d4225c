// A byte string of at most `Capacity` bytes, kept in place, for the
// strings a signal handler writes (it may not allocate). The bound is part
// of the type: joining two strings adds their bounds, and a string whose
// bound exceeds the place it is stored in does not compile, so nothing is
// ever cut short. Text known only at run time (a terminal's description)
// enters through fitting(), which refuses what is too long.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vt {

template <std::size_t Capacity>
class BoundedBytes {
  public:
    constexpr BoundedBytes() = default;

    template <std::size_t N>
    requires(N - 1 <=
             Capacity) consteval BoundedBytes(const char (&text)[N]) {  // NOLINT: literals convert
        for (std::size_t i = 0; i + 1 < N; ++i) bytes_[i] = text[i];
        length_ = N - 1;
    }

    template <std::size_t Other>
    requires(Other <= Capacity) constexpr BoundedBytes(
        const BoundedBytes<Other>& other) {  // NOLINT: widening converts
        const std::string_view text = other.view();
        std::copy(text.begin(), text.end(), bytes_);
        length_ = text.size();
    }

    static std::optional<BoundedBytes> fitting(std::string_view text) {
        if (text.size() > Capacity) return std::nullopt;
        BoundedBytes result;
        std::copy(text.begin(), text.end(), result.bytes_);
        result.length_ = text.size();
        return result;
    }

    template <std::size_t Other>
    constexpr BoundedBytes<Capacity + Other> operator+(const BoundedBytes<Other>& other) const {
        BoundedBytes<Capacity + Other> joined = *this;
        joined.append(other.view());
        return joined;
    }

    constexpr std::string_view view() const { return std::string_view(bytes_, length_); }
    constexpr bool empty() const { return length_ == 0; }

  private:
    template <std::size_t>
    friend class BoundedBytes;

    constexpr void append(std::string_view text) {
        std::copy(text.begin(), text.end(), bytes_ + length_);
        length_ += text.size();
    }

    char bytes_[Capacity == 0 ? 1 : Capacity] = {};
    std::size_t length_ = 0;
};

// A literal's own bound: bytes("\x1b[?7h") is a BoundedBytes<5>.
template <std::size_t N>
consteval BoundedBytes<N - 1> bytes(const char (&text)[N]) {
    return BoundedBytes<N - 1>(text);
}

}  // namespace vt
