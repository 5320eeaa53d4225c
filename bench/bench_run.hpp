// What both benchmarks share: the directory the program runs in, and the
// bytes a pseudo-terminal's master side sends on to the program.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace bench {

// TONEQUIL.CFG and four entries, as the demo has them. False when a file
// could not be written.
inline bool write_run_directory(const std::filesystem::path& directory) {
    const auto write_file = [&](const char* name, std::string_view bytes) {
        std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    return write_file("TONEQUIL.CFG", "5550100\r\nCOM1\r\n") &&
           write_file("DIALDIR.DIR",
                      "\"Ann Baker\" \"555-0134\" \"Default\"\r\n"
                      "\"Bob Carter\" \"555-0178\" \"Four\"\r\n"
                      "\"Carla Diaz\" \"555-0112\" \"Ten\"\r\n"
                      "\"Dan Evans\" \"555-0190\" \"Seven\"\r\n");
}

// All of `bytes` to `fd`, waiting while the pseudo-terminal is full.
// False when the program's side is gone.
inline bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd room{fd, POLLOUT, 0};
            poll(&room, 1, 10);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace bench
