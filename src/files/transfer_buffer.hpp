// The size of the transfer buffer through which files are read and written:
// files move in blocks of this size, never a system call per byte.
#pragma once

#include <cstddef>

namespace files {

inline constexpr std::size_t kTransferBufferSize = 512;

// The byte that ends a file's data, even when more bytes follow it.
inline constexpr unsigned char kEndOfFileByte = 0x1A;

}  // namespace files
