// Reading each setting and refusing a value that cannot be used.

#include "voximark/settings.hpp"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "voximark/line_speeds.hpp"
#include "voximark/quoting.hpp"
#include "voximark/usage_error.hpp"

namespace voximark {

namespace {

// Turns environment variables into a Settings value, and ties a COM port name to the device
// configured for it. Each reader fetches its variable through lookup_value, hands back the default
// or nothing when it is unset or empty, and ends in refuse, which throws, when the text is
// unusable. read_settings runs the readers in a fixed order, so the first bad value stops the
// reading and no partly filled Settings gets out. with_device and other_device_hint work
// afterwards on a port, where an empty name marks a plain device path.
constexpr unsigned long kMaxTimeoutMs = 3'600'000;

// The view points into the string the lookup returned and copies nothing, so it must not outlive
// that string; readers that keep text make a std::string of it.
std::optional<std::string_view> lookup_value(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

// Being noreturn lets the readers call this as their last statement, or go on to dereference an
// optional it has ruled out.
[[noreturn]] void refuse(const char* name, std::string_view value, std::string_view wanted) {
    throw UsageError(std::string(name) + "=" + quoted(value) + " cannot be used; " +
                     std::string(wanted));
}

bool read_switch(const EnvironmentLookup& lookup, const char* name, bool fallback) {
    const auto value = lookup_value(lookup, name);
    if (!value || value->empty()) return fallback;
    if (*value == "1") return true;
    if (*value == "0") return false;
    refuse(name, *value, "set it to 1 or 0");
}

// The whole text must be decimal digits. from_chars skips no spaces and takes no sign for an
// unsigned type, so " 5", "+5" and "-5" fail; "12x" stops before the end, and a number too big for
// unsigned long sets the error.
std::optional<unsigned long> read_number(std::string_view text) {
    unsigned long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || stop != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::chrono::milliseconds> read_timeout(const EnvironmentLookup& lookup,
                                                      const char* name) {
    const auto value = lookup_value(lookup, name);
    if (!value || value->empty()) return std::nullopt;
    const auto ms = read_number(*value);
    // Zero is refused here, unlike in read_count. The message spells out the limit, so it has to
    // change along with kMaxTimeoutMs.
    if (!ms || *ms == 0 || *ms > kMaxTimeoutMs) {
        refuse(name, *value, "give milliseconds from 1 to 3600000");
    }
    return std::chrono::milliseconds(*ms);
}

std::optional<unsigned long> read_count(const EnvironmentLookup& lookup, const char* name,
                                        unsigned long most, std::string_view unit) {
    const auto value = lookup_value(lookup, name);
    if (!value || value->empty()) return std::nullopt;
    const auto count = read_number(*value);
    if (!count || *count > most) {
        refuse(name, *value, "give " + std::string(unit) + " from 0 to " + std::to_string(most));
    }
    return count;
}

std::string read_text(const EnvironmentLookup& lookup, const char* name, std::string fallback) {
    const auto value = lookup_value(lookup, name);
    if (!value || value->empty()) return fallback;
    return std::string(*value);
}

unsigned read_speed(const EnvironmentLookup& lookup, unsigned fallback) {
    const auto value = lookup_value(lookup, "VOXIMARK_SPEED");
    if (!value || value->empty()) return fallback;
    const auto bps = read_number(*value);
    if (!bps || *bps > std::numeric_limits<unsigned>::max() ||
        !is_line_speed(static_cast<unsigned>(*bps))) {
        refuse("VOXIMARK_SPEED", *value, "give one of " + known_speeds());
    }
    return static_cast<unsigned>(*bps);
}

// A device behind a COM port is opened by its absolute path only: a relative one would
// depend on wherever Tonequil was started.
std::string read_com_device(const EnvironmentLookup& lookup, const std::string& name,
                            std::string fallback, const SystemTraits& traits) {
    const auto value = lookup_value(lookup, name.c_str());
    if (!value || value->empty()) return fallback;
    if (!traits.is_device_path(*value)) {
        refuse(name.c_str(), *value,
               "give the device's absolute path, such as " + traits.device_example);
    }
    return std::string(*value);
}

}  // namespace

Settings read_settings(const EnvironmentLookup& lookup, const SystemTraits& traits) {
    Settings settings;
    settings.com_devices = traits.com_devices;
    settings.lock_dir = traits.lock_dir;
    settings.dry_run = read_switch(lookup, "VOXIMARK_DRY_RUN", settings.dry_run);
    settings.speed = read_speed(lookup, settings.speed);
    settings.rtscts = read_switch(lookup, "VOXIMARK_RTSCTS", settings.rtscts);
    if (auto timeout = read_timeout(lookup, "VOXIMARK_TIMEOUT_MS")) {
        settings.command_timeout = *timeout;
    }
    settings.dial_timeout = read_timeout(lookup, "VOXIMARK_DIAL_TIMEOUT_MS");
    if (!traits.lock_dir.empty()) {
        settings.lock_dir = read_text(lookup, "VOXIMARK_LOCK_DIR", settings.lock_dir);
    }
    if (traits.system_log) {
        settings.syslog = read_switch(lookup, "VOXIMARK_SYSLOG", settings.syslog);
    } else {
        settings.syslog = false;
        settings.log_file = read_text(lookup, "VOXIMARK_LOG_FILE", {});
    }
    if (auto redials = read_count(lookup, "VOXIMARK_REDIAL", kMaxRedials, "a number of dials")) {
        settings.redials = static_cast<unsigned>(*redials);
    }
    if (auto wait = read_count(lookup, "VOXIMARK_REDIAL_WAIT", kMaxRedialWaitSeconds, "seconds")) {
        settings.redial_wait = std::chrono::seconds(*wait);
    }
    for (std::size_t port = 0; port < kComPorts; ++port) {
        settings.com_devices[port] = read_com_device(
            lookup, "VOXIMARK_COM" + std::to_string(port + 1), settings.com_devices[port], traits);
    }
    return settings;
}

Port with_device(Port port, const Settings& settings) {
    if (port.name.empty()) return port;
    // The name is COM1 to COM4: the arguments take no other.
    const auto number = static_cast<std::size_t>(port.name.back() - '0');
    // COM3 gives 3 and so index 2, /dev/ttyS2 by default. at() throws for a digit outside 1 to 4,
    // including 0, where the subtraction wraps round.
    port.device = settings.com_devices.at(number - 1);
    return port;
}

std::string other_device_hint(const Port& port, const SystemTraits& traits) {
    if (port.name.empty()) return {};
    return "; a modem on another device, such as " + traits.device_example + ", is reached as " +
           port.name + " with VOXIMARK_" + port.name + " set to that device";
}

}  // namespace voximark
