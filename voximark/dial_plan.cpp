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

DialPlan plan_for_port(const Port& port, const Settings& settings) {
    DialPlan plan;
    plan.port = port;
    plan.speed = settings.speed;
    plan.rtscts = settings.rtscts;
    plan.lock_dir = settings.lock_dir;
    return plan;
}

Step hang_up_step(milliseconds timeout) {
    Step step = command("ATH0", timeout, "hanging up");
    step.kind = Step::Kind::HangUp;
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

    DialPlan plan = plan_for_port(request.port, settings);
    plan.redials = settings.redials;
    plan.redial_wait = settings.redial_wait;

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

    plan.steps.push_back(hang_up_step(command_timeout));

    // Each comma pauses S8, 2 s by default.
    const std::string pauses((request.delay_seconds + 1) / 2, ',');
    plan.one_command_form = "ATDT" + request.pager + pauses + callback;
    return plan;
}

DialPlan make_probe_plan(const Port& port, const Settings& settings) {
    const milliseconds timeout = settings.command_timeout;
    DialPlan plan = plan_for_port(port, settings);
    plan.steps.push_back(command("AT", timeout, "asking for the modem's attention"));
    plan.steps.push_back(command("ATI", timeout, "asking the modem what it is"));
    plan.steps.push_back(command("ATI3", timeout, "asking the modem for more about itself"));
    plan.steps.push_back(hang_up_step(timeout));
    return plan;
}

}  // namespace voximark
