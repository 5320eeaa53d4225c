// Choosing what a run does (usage, dry run, page) and turning its end into a status.

#include "voximark/program.hpp"

#include <optional>
#include <string>

#include "voximark/arguments.hpp"
#include "voximark/dial_plan.hpp"
#include "voximark/dry_run.hpp"
#include "voximark/modem.hpp"
#include "voximark/page.hpp"
#include "voximark/report.hpp"
#include "voximark/serial_line.hpp"
#include "voximark/sleeper.hpp"
#include "voximark/stop_signal.hpp"
#include "voximark/usage_error.hpp"

namespace voximark {

namespace {

ProgramResult finish(Report& report, Outcome outcome, std::string_view detail) {
    report.outcome(outcome, detail);
    return {exit_status(outcome), 0};
}

ProgramResult page_on_line(const DialPlan& plan, Report& report) {
    StopSignal stop;
    StopOnSignals route_signals(stop);
    report.device(plan);

    std::optional<SerialLine> line;
    try {
        line.emplace(plan.port.device, LineSettings{plan.speed, plan.rtscts});
    } catch (const DeviceError& error) {
        return finish(report, Outcome::NoDevice, error.what());
    }
    Modem modem(line->fd(), stop.fd(), report);
    StoppableSleeper sleeper(stop.fd());
    PageResult result = page(plan, modem, sleeper, report);
    line->close();

    if (result.outcome != Outcome::Interrupted) {
        return finish(report, result.outcome, result.detail);
    }
    const int signal_number = stop.signal_number();
    report.outcome(Outcome::Interrupted,
                   "by " + std::string(signal_name(signal_number)) + " " + result.detail);
    return {exit_status(Outcome::Interrupted), signal_number};
}

}  // namespace

ProgramResult run_program(std::span<const std::string_view> args,
                          const EnvironmentLookup& environment, std::ostream& out,
                          std::ostream& err) {
    Report report(out);
    try {
        const Request request = parse_arguments(args);
        const Settings settings = read_settings(environment);
        const DialPlan plan = make_dial_plan(request, settings);
        if (request.dry_run || settings.dry_run) {
            show_dry_run(plan, report);
            return finish(report, Outcome::DryRun, {});
        }
        return page_on_line(plan, report);
    } catch (const UsageError& error) {
        err << "VOXIMARK: " << error.what() << '\n' << usage_line() << std::endl;
        return finish(report, Outcome::BadArguments, error.what());
    } catch (const std::exception& error) {
        return finish(report, Outcome::Failed, error.what());
    }
}

}  // namespace voximark
