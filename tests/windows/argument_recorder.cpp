// A stand-in for the dialler: writes the number of its arguments and then
// each argument, one per line, to the file ARGUMENT_RECORDER_FILE names
// (args.txt when unset); writes ARGUMENT_RECORDER_LINES lines "dialler
// line 1", "dialler line 2" and so on on its standard output (none when
// unset), as a dialler reports what it does; and ends with the status
// ARGUMENT_RECORDER_STATUS gives (0 when unset).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* file = std::getenv("ARGUMENT_RECORDER_FILE");
    std::FILE* out = std::fopen(file != nullptr ? file : "args.txt", "wb");
    if (out == nullptr) return 99;
    std::fprintf(out, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    const char* lines = std::getenv("ARGUMENT_RECORDER_LINES");
    for (int line = 1, last = lines != nullptr ? std::atoi(lines) : 0; line <= last; ++line)
        std::printf("dialler line %d\n", line);
    std::fflush(stdout);
    const char* status = std::getenv("ARGUMENT_RECORDER_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
