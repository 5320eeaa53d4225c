// Choosing what a run does (help, version, dry run, probe, page) and turning its end into a
// status.

#include "voximark/program.hpp"

#include <functional>
#include <string>

#include "voximark/arguments.hpp"
#include "voximark/dial_plan.hpp"
#include "voximark/dry_run.hpp"
#include "voximark/fault_hang_up.hpp"
#include "voximark/help_text.hpp"
#include "voximark/modem.hpp"
#include "voximark/page.hpp"
#include "voximark/page_log.hpp"
#include "voximark/probe.hpp"
#include "voximark/redial.hpp"
#include "voximark/report.hpp"
#include "voximark/serial_line.hpp"
#include "voximark/settings.hpp"
#include "voximark/sleeper.hpp"
#include "voximark/stop_signal.hpp"
#include "voximark/usage_error.hpp"
#include "voximark/uucp_lock.hpp"

namespace voximark {

namespace {

// What is done with the modem once the port is open: a page or a probe.
using PortJob = std::function<PageResult(Modem&, Sleeper&)>;

struct PortRun {
    PageResult result;
    int signal_number = 0;  // not 0 when a signal stopped the run
};

ProgramResult finish(Report& report, Outcome outcome, std::string_view detail) {
    report.outcome(outcome, detail);
    return {exit_status(outcome), 0};
}

// The lock file comes first, before the device is opened, and goes last, after the line is
// closed, so that no other program sees the port free while it is in use.
PortRun use_port(const DialPlan& plan, Report& report, const PortJob& job) {
    StopSignal stop;
    StopOnSignals route_signals(stop);
    FaultHangUp on_faults;
    report.device(plan);
    try {
        const UucpLock lock(plan.lock_dir, plan.port.device);
        on_faults.guard(lock);
        report.lock(lock);
        SerialLine line(plan.port.device, LineSettings{plan.speed, plan.rtscts});
        PageResult result = [&] {
            const GuardedLine guarded(line);
            Modem modem(line.fd(), stop.fd(), report);
            StoppableSleeper sleeper(stop.fd());
            return job(modem, sleeper);
        }();
        line.close();
        if (result.outcome != Outcome::Interrupted) return {result, 0};
        const int signal_number = stop.signal_number();
        result.detail = "by " + std::string(signal_name(signal_number)) + " " + result.detail;
        return {result, signal_number};
    } catch (const PortInUseError& error) {
        return {{Outcome::PortInUse, error.what()}, 0};
    } catch (const DeviceError& error) {
        return {{Outcome::NoDevice, error.what() + other_device_hint(plan.port)}, 0};
    }
}

ProgramResult end_of(Report& report, const PortRun& run) {
    report.outcome(run.result.outcome, run.result.detail);
    return {exit_status(run.result.outcome), run.signal_number};
}

ProgramResult page_on_port(const Request& request, const Settings& settings,
                           const PageLogSink& page_log, Report& report) {
    const DialPlan plan = make_dial_plan(request, settings);
    if (request.dry_run || settings.dry_run) {
        show_dry_run(plan, report);
        return finish(report, Outcome::DryRun, {});
    }
    PortRun run;
    try {
        run = use_port(plan, report, [&](Modem& modem, Sleeper& sleeper) {
            return page_with_redials(plan, modem, sleeper, report);
        });
    } catch (const std::exception& error) {
        run = {{Outcome::Failed, error.what()}, 0};
    }
    log_page(settings, page_log, request, run.result.outcome, run.result.detail);
    return end_of(report, run);
}

ProgramResult probe_port(const Request& request, const Settings& settings, Report& report) {
    const DialPlan plan = make_probe_plan(request.port, settings);
    if (settings.dry_run) {
        show_probe_dry_run(plan, report);
        return finish(report, Outcome::DryRun, {});
    }
    return end_of(report, use_port(plan, report, [&](Modem& modem, Sleeper&) {
                      return probe(plan, modem, report);
                  }));
}

}  // namespace

ProgramResult run_program(std::span<const std::string_view> args,
                          const EnvironmentLookup& environment, const PageLogSink& page_log,
                          std::ostream& out, std::ostream& err) {
    Report report(out);
    try {
        Request request = parse_arguments(args);
        switch (request.mode) {
            case Mode::Help:
                out << help_text() << std::flush;
                return {0, 0};
            case Mode::Version:
                out << version_text() << std::flush;
                return {0, 0};
            case Mode::Probe:
            case Mode::Page:
                break;
        }
        const Settings settings = read_settings(environment);
        // From here on, the lock file, the report and the log name the device opened.
        request.port = with_device(request.port, settings);
        if (request.mode == Mode::Probe) return probe_port(request, settings, report);
        return page_on_port(request, settings, page_log, report);
    } catch (const UsageError& error) {
        err << "VOXIMARK: " << error.what() << '\n' << usage_text() << std::endl;
        return finish(report, Outcome::BadArguments, error.what());
    } catch (const std::exception& error) {
        return finish(report, Outcome::Failed, error.what());
    }
}

}  // namespace voximark
