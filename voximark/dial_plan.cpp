// Building the six steps of a page and the time each dial may take.

#include "voximark/dial_plan.hpp"

namespace voximark {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kDialToneWait{2000};  // S6
constexpr milliseconds kPerTone{100};
constexpr milliseconds kPerComma{2000};     // S8
constexpr milliseconds kAnswerWait{60000};  // S7 is 30 to 60 s by model
constexpr milliseconds kMargin{3000};

Step command(std::string text, milliseconds timeout, std::string purpose) {
    Step step;
    step.command = std::move(text);
    step.timeout = timeout;
    step.purpose = std::move(purpose);
    return step;
}

}  // namespace

milliseconds dial_timeout(std::string_view dial_string) {
    milliseconds total = kDialToneWait + kMargin;
    bool waits_for_line = false;
    for (char c : dial_string) {
        if (c == ',') {
            total += kPerComma;
        } else if (c == 'W' || c == '@') {
            waits_for_line = true;
        } else if (c != ';') {
            total += kPerTone;
        }
    }
    if (waits_for_line) total += kAnswerWait;
    return total;
}

DialPlan make_dial_plan(const Request& request, const Settings& settings) {
    const milliseconds command_timeout = settings.command_timeout;
    auto timeout_for_dial = [&](std::string_view dial) {
        return settings.dial_timeout.value_or(dial_timeout(dial));
    };

    DialPlan plan;
    plan.port = request.port;
    plan.speed = settings.speed;
    plan.rtscts = settings.rtscts;

    Step reset = command("ATZ", command_timeout, "resetting the modem");
    reset.fallback = "AT";  // a modem without a stored profile may stay silent on ATZ
    plan.steps.push_back(reset);
    // Echo off, result words, results on, dial-tone and busy detection.
    plan.steps.push_back(command("ATE0V1Q0X4", command_timeout, "setting up the modem"));

    // The closing ";" returns the modem to command mode off-hook; it then answers OK.
    const std::string pager = request.pager + ";";
    plan.steps.push_back(command("ATDT" + pager, timeout_for_dial(pager), "dialling the pager"));

    Step wait;
    wait.kind = Step::Kind::Wait;
    wait.wait = std::chrono::seconds(request.delay_seconds);
    wait.purpose = "waiting for the paging service";
    plan.steps.push_back(wait);

    const std::string callback = request.callback + "#;";
    plan.steps.push_back(
        command("ATDT" + callback, timeout_for_dial(callback), "sending the callback number"));

    Step hang_up = command("ATH0", command_timeout, "hanging up");
    hang_up.kind = Step::Kind::HangUp;
    plan.steps.push_back(hang_up);

    // Each comma pauses S8, 2 s by default.
    const std::string pauses((request.delay_seconds + 1) / 2, ',');
    plan.one_command_form = "ATDT" + request.pager + pauses + callback;
    return plan;
}

}  // namespace voximark
