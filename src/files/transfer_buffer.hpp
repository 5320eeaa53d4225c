// The size of the transfer buffer through which files are read and written:
// files move in blocks of this size, never a system call per byte.
#pragma once

#include <cstddef>

namespace files {

inline constexpr std::size_t kTransferBufferSize = 512;

// Appends gather more: at least the longest record the program writes (three
// fields of at most 255 bytes, their quotes and spaces, a line end before
// and after), so that a record reaches the file in one write and a program
// killed part-way cannot leave a part of one behind.
inline constexpr std::size_t kAppendBufferSize = 1024;

}  // namespace files
