// The page as a list of steps: the commands, their time-outs and the wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "voximark/arguments.hpp"
#include "voximark/settings.hpp"

namespace voximark {

// Ends every command sent to the modem.
inline constexpr std::string_view kCommandEnd = "\r";

struct Step {
    enum class Kind {
        Command,  // send a command, expect OK
        Wait,     // the host waits with the line off-hook
        HangUp,   // always run last, whatever happened before
    };
    Kind kind = Kind::Command;
    std::string command;   // without the closing CR
    std::string fallback;  // sent once if the command meets silence
    std::chrono::milliseconds timeout{0};
    std::chrono::seconds wait{0};
    std::string purpose;  // "dialling the pager", as reports name the step
};

struct DialPlan {
    Port port;
    unsigned speed = 0;
    bool rtscts = false;
    std::string lock_dir;  // where the port's UUCP lock file goes
    std::vector<Step> steps;
    // After BUSY or NO DIALTONE the steps run again up to this often, this long apart.
    unsigned redials = 0;
    std::chrono::seconds redial_wait{0};
    // The same page as one dial command, pausing with commas; shown in the dry run.
    std::string one_command_form;
};

// The host times the wait itself: exact seconds, no S8 range to respect and no limit on
// the length of one dial string.
DialPlan make_dial_plan(const Request& request, const Settings& settings);

// The probe of a modem on the port: AT, ATI and ATI3, then the hang-up.
DialPlan make_probe_plan(const Port& port, const Settings& settings);

// How long a dial command may take to come back: the S6 wait for dial tone, the digits,
// S8 per comma, the S7 wait behind W or @, and a margin.
std::chrono::milliseconds dial_timeout(std::string_view dial_string);

}  // namespace voximark
