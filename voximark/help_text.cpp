// The help names every form of the command line and every setting; the manual page says
// the rest.

#include "voximark/help_text.hpp"

#include "voximark/arguments.hpp"

#ifndef VOXIMARK_VERSION
#error "the build passes the project's version as VOXIMARK_VERSION"
#endif

namespace voximark {

namespace {

// Assembles the help and version texts from fixed wording and the system's traits. help_text puts
// the forms from usage_text first, then the arguments, the environment settings and the exit
// statuses. The lock directory entry appears only where the traits name a directory, and the log
// entry is either the system log switch or the log file, never both. Both entries end in a
// newline, so the settings that follow start on a fresh line.
std::string lock_and_log_settings(const SystemTraits& traits) {
    std::string text;
    if (!traits.lock_dir.empty()) {
        text +=
            "  VOXIMARK_LOCK_DIR           lock file directory (default " + traits.lock_dir + ")\n";
    }
    if (traits.system_log) {
        text += "  VOXIMARK_SYSLOG=0           no system log line for the page\n";
    } else {
        text +=
            "  VOXIMARK_LOG_FILE           the file that gets a line for each page (default:\n"
            "                              none, no line)\n";
    }
    return text;
}

}  // namespace

std::string help_text(const SystemTraits& traits) {
    // The conversion to std::string makes the + chain work, as a string_view and a literal may not
    // be joinable. The delay range and port names below are typed out, so a change to
    // kMaxDelaySeconds or to parse_port has to be repeated here. com_devices must not be empty,
    // because its front and back are read without a test. stop_ending follows "interrupted"
    // directly and has to bring its own leading space or punctuation.
    return std::string(usage_text()) +
           "\n"
           "\n"
           "Pages a numeric pager through a Hayes-compatible modem: dials the pager number,\n"
           "waits the delay, sends the callback number as touch tones and hangs up.\n"
           "\n"
           "  <delay seconds>    0 to 255\n"
           "  <COM port>         COM1 to COM4 (see VOXIMARK_COM1) or a device path\n"
           "  <pager number>     digits, * # , W @ (- ( ) and spaces are dropped)\n"
           "  <callback number>  digits and *\n"
           "  --dry-run          show the device, the line settings and the commands; open\n"
           "                     nothing\n"
           "  --probe            send AT, ATI and ATI3 and show what the modem answers\n"
           "  --help, --version  print this help or the version\n"
           "\n"
           "Settings, from the environment:\n"
           "  VOXIMARK_DRY_RUN=1          the same as --dry-run, also for --probe\n"
           "  VOXIMARK_SPEED              line speed in bps (default 9600)\n"
           "  VOXIMARK_RTSCTS=1           hardware flow control\n"
           "  VOXIMARK_TIMEOUT_MS         wait for each command's reply (default 3000)\n"
           "  VOXIMARK_DIAL_TIMEOUT_MS    wait for each dial's reply (default: from the number)\n" +
           lock_and_log_settings(traits) +
           "  VOXIMARK_REDIAL             dials again after BUSY or NO DIALTONE, 0 to 10\n"
           "                              (default 0)\n"
           "  VOXIMARK_REDIAL_WAIT        seconds between those dials (default 30)\n"
           "  VOXIMARK_COM1 to VOXIMARK_COM4\n"
           "                              the device behind each COM port, " +
           traits.device_path_kind +
           "\n"
           "                              (default " +
           traits.com_devices.front() + " to " + traits.com_devices.back() +
           "); name a USB\n"
           "                              modem here, e.g. VOXIMARK_COM1=" +
           traits.device_example +
           ", and\n"
           "                              keep COM1 in TONEQUIL.CFG\n"
           "\n"
           "Exit status: 0 paged, 2 bad arguments, 3 no device, 4 no answer from the modem,\n"
           "5 NO DIALTONE, 6 BUSY, 7 NO CARRIER, 8 ERROR, 9 line lost, 10 NO ANSWER,\n"
           "11 unexpected reply, 12 interrupted" +
           traits.stop_ending +
           ",\n"
           "13 port in use, 1 failed. See VOXIMARK(1).\n";
}

std::string version_text() {
    // The macro must expand to a string literal, since it is joined to its neighbours by
    // adjacency; a bare number would not compile. Unlike usage_text, the result ends in a newline.
    return "VOXIMARK (Tonequil) " VOXIMARK_VERSION "\n";
}

}  // namespace voximark
