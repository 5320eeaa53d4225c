// Choosing what a run does (help, version, dry run, probe, page) and turning its end into a
// status.

#include "voximark/program.hpp"

#include <string>

#include "voximark/arguments.hpp"
#include "voximark/dial_plan.hpp"
#include "voximark/dry_run.hpp"
#include "voximark/help_text.hpp"
#include "voximark/modem.hpp"
#include "voximark/page.hpp"
#include "voximark/page_log.hpp"
#include "voximark/probe.hpp"
#include "voximark/redial.hpp"
#include "voximark/report.hpp"
#include "voximark/settings.hpp"
#include "voximark/sleeper.hpp"
#include "voximark/usage_error.hpp"

namespace voximark {

namespace {

ProgramResult finish(Report& report, Outcome outcome, std::string_view detail) {
    report.outcome(outcome, detail);
    return {exit_status(outcome), 0};
}

ProgramResult end_of(Report& report, const PortRun& run) {
    report.outcome(run.result.outcome, run.result.detail);
    return {exit_status(run.result.outcome), run.stop_code};
}

ProgramResult page_on_port(const Request& request, const Settings& settings, const System& system,
                           Report& report) {
    const DialPlan plan = make_dial_plan(request, settings);
    if (request.dry_run || settings.dry_run) {
        show_dry_run(plan, system.port, report);
        return finish(report, Outcome::DryRun, {});
    }
    PortRun run;
    try {
        run = system.port.use_port(plan, report, [&](Modem& modem, Sleeper& sleeper) {
            return page_with_redials(plan, modem, sleeper, report);
        });
    } catch (const std::exception& error) {
        run = {{Outcome::Failed, error.what()}, 0};
    }
    log_page(settings, system.page_log, request, run.result.outcome, run.result.detail);
    return end_of(report, run);
}

ProgramResult probe_port(const Request& request, const Settings& settings, const System& system,
                         Report& report) {
    const DialPlan plan = make_probe_plan(request.port, settings);
    if (settings.dry_run) {
        show_probe_dry_run(plan, system.port, report);
        return finish(report, Outcome::DryRun, {});
    }
    return end_of(report, system.port.use_port(plan, report, [&](Modem& modem, Sleeper&) {
        return probe(plan, modem, report);
    }));
}

}  // namespace

ProgramResult run_program(std::span<const std::string_view> args,
                          const EnvironmentLookup& environment, const System& system,
                          std::ostream& out, std::ostream& err) {
    Report report(out);
    try {
        Request request = parse_arguments(args, system.traits);
        switch (request.mode) {
            case Mode::Help:
                out << help_text(system.traits) << std::flush;
                return {0, 0};
            case Mode::Version:
                out << version_text() << std::flush;
                return {0, 0};
            case Mode::Probe:
            case Mode::Page:
                break;
        }
        const Settings settings = read_settings(environment, system.traits);
        // From here on, the lock file, the report and the log name the device opened.
        request.port = with_device(request.port, settings);
        if (request.mode == Mode::Probe) return probe_port(request, settings, system, report);
        return page_on_port(request, settings, system, report);
    } catch (const UsageError& error) {
        err << "VOXIMARK: " << error.what() << '\n' << usage_text() << std::endl;
        return finish(report, Outcome::BadArguments, error.what());
    } catch (const std::exception& error) {
        return finish(report, Outcome::Failed, error.what());
    }
}

}  // namespace voximark
