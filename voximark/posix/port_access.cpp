// The lock file, the line and the signal and fault handlers around a job on the port.

#include "voximark/posix/port_access.hpp"

#include <string>

#include "voximark/posix/fault_hang_up.hpp"
#include "voximark/posix/modem_line.hpp"
#include "voximark/posix/serial_line.hpp"
#include "voximark/posix/sleeper.hpp"
#include "voximark/posix/stop_signal.hpp"
#include "voximark/posix/uucp_lock.hpp"
#include "voximark/quoting.hpp"

namespace voximark {

namespace {

void report_line_settings(const DialPlan& plan, Report& report) {
    report.line("line: " + std::to_string(plan.speed) + " bps, 8N1, RTS/CTS " +
                (plan.rtscts ? "on" : "off") + ", CLOCAL, HUPCL");
}

void report_lock(const UucpLock& lock, Report& report) {
    if (lock.stale_pid()) {
        report.note("removed " + printable(lock.path()) + ", left by process " +
                    std::to_string(*lock.stale_pid()) + ", which has ended");
    }
    if (lock.held()) {
        report.wrapped_line("lock: " + printable(lock.path()));
    } else {
        report.note("warning: no lock file, " + lock.problem() +
                    "; going on with the line's own lock");
    }
}

}  // namespace

void PosixPortAccess::describe(const DialPlan& plan, Report& report) const {
    report.device(plan);
    report_line_settings(plan, report);
    report.wrapped_line("lock: " + printable(lock_file_path(plan.lock_dir, plan.port.device)));
}

// The lock file comes first, before the device is opened, and goes last, after the line is
// closed, so that no other program sees the port free while it is in use.
PortRun PosixPortAccess::use_port(const DialPlan& plan, Report& report, const PortJob& job) {
    StopSignal stop;
    StopOnSignals route_signals(stop);
    FaultHangUp on_faults;
    report.device(plan);
    report_line_settings(plan, report);
    try {
        const UucpLock lock(plan.lock_dir, plan.port.device);
        on_faults.guard(lock);
        report_lock(lock, report);
        SerialLine line(plan.port.device, LineSettings{plan.speed, plan.rtscts});
        PageResult result = [&] {
            const GuardedLine guarded(line);
            PosixModemLine modem_line(line.fd(), stop.fd());
            Modem modem(modem_line, report);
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
        return {{Outcome::NoDevice, error.what() + other_device_hint(plan.port, traits_)}, 0};
    }
}

}  // namespace voximark
