// The line and the console and fault handlers around a job on the port.

#include "voximark/win32/port_access.hpp"

#include <string>

#include "voximark/win32/console_stop.hpp"
#include "voximark/win32/fault_hang_up.hpp"
#include "voximark/win32/modem_line.hpp"
#include "voximark/win32/serial_line.hpp"
#include "voximark/win32/sleeper.hpp"

namespace voximark {

namespace {

// Reports what the plan asks for, not what the port answers: both callers use it without an open
// line.
void report_line_settings(const DialPlan& plan, Report& report) {
    report.line("line: " + std::to_string(plan.speed) + " bps, 8N1, RTS/CTS " +
                (plan.rtscts ? "on" : "off") + ", DTR dropped on closing");
}

}  // namespace

void Win32PortAccess::describe(const DialPlan& plan, Report& report) const {
    report.device(plan);
    report_line_settings(plan, report);
    report.line("lock: none, Windows opens a COM port for one program at a time");
}

// The stop event and the handlers come before the line, so a stop during the opening is kept for
// the job to see. They also outlive it: a console handler waiting for the end of the run is let go
// only after the line has been closed.
PortRun Win32PortAccess::use_port(const DialPlan& plan, Report& report, const PortJob& job) {
    StopEvent stop;
    StopOnConsoleEvents route_events(stop);
    FaultHangUp on_faults;
    report.device(plan);
    report_line_settings(plan, report);
    try {
        SerialLine line(plan.port.device, LineSettings{plan.speed, plan.rtscts});
        // The lambda's end lifts the guard and destroys the objects that borrow the handle before
        // the line is closed. If the job throws, unwinding keeps the same order.
        PageResult result = [&] {
            const GuardedLine guarded(line);
            Win32ModemLine modem_line(line.handle(), stop.event());
            Modem modem(modem_line, report);
            StoppableSleeper sleeper(stop.event());
            return job(modem, sleeper);
        }();
        line.close();
        // A stop that did not interrupt the job is not reported. Otherwise Ctrl+C, event 0,
        // arrives as code 1 and the detail begins "by Ctrl+C ".
        if (result.outcome != Outcome::Interrupted) return {result, 0};
        const int stop_code = stop.stop_code();
        result.detail = "by " + std::string(stop_name(stop_code)) + " " + result.detail;
        return {result, stop_code};
    } catch (const PortInUseError& error) {
        return {{Outcome::PortInUse, error.what()}, 0};
    } catch (const DeviceError& error) {
        return {{Outcome::NoDevice, error.what() + other_device_hint(plan.port, traits_)}, 0};
    }
}

}  // namespace voximark
