// Describing each step of the plan as the bytes it sends and what it expects.

#include "voximark/dry_run.hpp"

#include <string>

#include "voximark/quoting.hpp"

namespace voximark {

namespace {

// Writes a plan out as text, one report entry for each step, without running any of it. The two
// public functions share show_steps, which lets the port describe itself and then numbers the
// steps from 1. Commands pass through wire, which adds the closing CR before quoting.
std::string wire(const std::string& command) {
    return quoted(command + std::string(kCommandEnd));
}

std::string describe(const Step& step) {
    // A wait step carries no command or time-out, so it returns before those are read.
    if (step.kind == Step::Kind::Wait) return "wait " + std::to_string(step.wait.count()) + " s";
    std::string text = "send " + wire(step.command) + ", expect OK in " +
                       std::to_string(step.timeout.count()) + " ms";
    if (!step.fallback.empty()) text += "; on silence send " + wire(step.fallback) + " once";
    if (step.kind == Step::Kind::HangUp) text += "; then drop DTR, close the line";
    return text;
}

std::string redial_text(const DialPlan& plan) {
    if (plan.redials == 0) return "redial: off";
    return "redial: after BUSY or NO DIALTONE, up to " + std::to_string(plan.redials) +
           " more tries, " + std::to_string(plan.redial_wait.count()) + " s after hang-up";
}

void show_steps(const DialPlan& plan, const PortAccess& port, Report& report) {
    report.line("dry run: nothing is opened or sent");
    port.describe(plan, report);
    int number = 1;
    for (const Step& step : plan.steps) {
        report.wrapped_line("step " + std::to_string(number++) + ": " + describe(step));
    }
}

}  // namespace

void show_probe_dry_run(const DialPlan& plan, const PortAccess& port, Report& report) {
    show_steps(plan, port, report);
}

void show_dry_run(const DialPlan& plan, const PortAccess& port, Report& report) {
    show_steps(plan, port, report);
    // Left out for a probe, whose plan has no redials and an empty one-command form.
    report.wrapped_line(redial_text(plan));
    report.wrapped_line("one-command form: " + wire(plan.one_command_form));
}

}  // namespace voximark
