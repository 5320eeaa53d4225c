// The VOXIMARK_ settings as read from an environment.

#include "voximark/settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "voximark/posix/system_traits.hpp"
#include "voximark/usage_error.hpp"

namespace voximark {
namespace {

using Environment = std::map<std::string, std::string>;

// Runs read_settings on a map in place of the process environment. The lookup answers as getenv
// does: null for a missing name, and a pointer to an empty string for a name set to nothing. The
// pointers lead into the map, which stays alive for the whole call, even when the caller passes a
// temporary.
Settings read(const Environment& environment, const SystemTraits& traits = posix_traits()) {
    return read_settings(
        [&](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        },
        traits);
}

TEST(VoximarkSettings, UnsetOrEmptyMeansTheDefaults) {
    // The same checks run on an environment with no variables and on one whose variables are set
    // but empty, so the two must give equal results.
    for (const Environment& environment :
         {Environment{}, Environment{{"VOXIMARK_DRY_RUN", ""},
                                     {"VOXIMARK_SPEED", ""},
                                     {"VOXIMARK_RTSCTS", ""},
                                     {"VOXIMARK_TIMEOUT_MS", ""},
                                     {"VOXIMARK_DIAL_TIMEOUT_MS", ""},
                                     {"VOXIMARK_LOCK_DIR", ""},
                                     {"VOXIMARK_SYSLOG", ""},
                                     {"VOXIMARK_REDIAL", ""},
                                     {"VOXIMARK_REDIAL_WAIT", ""},
                                     {"VOXIMARK_COM1", ""},
                                     {"VOXIMARK_COM4", ""}}}) {
        const Settings settings = read(environment);
        EXPECT_FALSE(settings.dry_run);
        EXPECT_EQ(settings.speed, 9600u);
        EXPECT_FALSE(settings.rtscts);
        EXPECT_EQ(settings.command_timeout, std::chrono::milliseconds(3000));
        // This setting has no default number: unset, it stays without a value, which is distinct
        // from a timeout of 0.
        EXPECT_FALSE(settings.dial_timeout.has_value());
        EXPECT_EQ(settings.lock_dir, "/var/lock");
        EXPECT_TRUE(settings.syslog);
        // Off unless asked for: automatic redialling is restricted by law in some countries.
        EXPECT_EQ(settings.redials, 0u);
        EXPECT_EQ(settings.redial_wait, std::chrono::seconds(30));
        EXPECT_EQ(settings.com_devices,
                  (std::array<std::string, kComPorts>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                      "/dev/ttyS3"}));
    }
}

TEST(VoximarkSettings, EachVariableSetsItsValue) {
    // COM2 and COM4 are left out on purpose, so the device check below also shows that setting one
    // port leaves the others at their defaults.
    const Settings settings = read({{"VOXIMARK_DRY_RUN", "1"},
                                    {"VOXIMARK_SPEED", "115200"},
                                    {"VOXIMARK_RTSCTS", "1"},
                                    {"VOXIMARK_TIMEOUT_MS", "250"},
                                    {"VOXIMARK_DIAL_TIMEOUT_MS", "45000"},
                                    {"VOXIMARK_LOCK_DIR", "/run/lock"},
                                    {"VOXIMARK_SYSLOG", "0"},
                                    {"VOXIMARK_REDIAL", "10"},
                                    {"VOXIMARK_REDIAL_WAIT", "0"},
                                    {"VOXIMARK_COM1", "/dev/ttyUSB0"},
                                    {"VOXIMARK_COM3", "/dev/serial/by-id/usb-modem"}});
    EXPECT_TRUE(settings.dry_run);
    EXPECT_EQ(settings.speed, 115200u);
    EXPECT_TRUE(settings.rtscts);
    EXPECT_EQ(settings.command_timeout, std::chrono::milliseconds(250));
    EXPECT_EQ(settings.dial_timeout, std::chrono::milliseconds(45000));
    EXPECT_EQ(settings.lock_dir, "/run/lock");
    EXPECT_FALSE(settings.syslog);
    // Ten is the largest count accepted; the refused values below include 11.
    EXPECT_EQ(settings.redials, 10u);
    // Zero is a usable wait between redials, whereas a command timeout of 0 is refused.
    EXPECT_EQ(settings.redial_wait, std::chrono::seconds(0));
    EXPECT_EQ(settings.com_devices,
              (std::array<std::string, kComPorts>{"/dev/ttyUSB0", "/dev/ttyS1",
                                                  "/dev/serial/by-id/usb-modem", "/dev/ttyS3"}));
    // An explicit 0 has to read as off; a check for a non-empty value alone would turn the dry run
    // on.
    EXPECT_FALSE(read({{"VOXIMARK_DRY_RUN", "0"}}).dry_run);
}

TEST(VoximarkSettings, UnusableValuesAreRefused) {
    // Each entry aims at one way of misreading a value. 4294976896 is 2^32 + 9600, so cut to 32
    // bits it would pass as 9600. 9601 is a number but not an accepted speed, 3600001 ms and 3601
    // s lie just past one hour, and "1s" and "30s" would pass if parsing stopped at the first
    // non-digit. The device names lack the leading slash, one of them only because of a space,
    // which must not be trimmed away.
    const Environment cases[] = {
        {{"VOXIMARK_SPEED", "9601"}},       {{"VOXIMARK_SPEED", "fast"}},
        {{"VOXIMARK_SPEED", "4294976896"}}, {{"VOXIMARK_SPEED", "-9600"}},
        {{"VOXIMARK_RTSCTS", "on"}},        {{"VOXIMARK_DRY_RUN", "true"}},
        {{"VOXIMARK_TIMEOUT_MS", "0"}},     {{"VOXIMARK_TIMEOUT_MS", "3600001"}},
        {{"VOXIMARK_TIMEOUT_MS", "1s"}},    {{"VOXIMARK_DIAL_TIMEOUT_MS", "-5"}},
        {{"VOXIMARK_SYSLOG", "off"}},       {{"VOXIMARK_REDIAL", "11"}},
        {{"VOXIMARK_REDIAL", "-1"}},        {{"VOXIMARK_REDIAL", "two"}},
        {{"VOXIMARK_REDIAL_WAIT", "3601"}}, {{"VOXIMARK_REDIAL_WAIT", "30s"}},
        {{"VOXIMARK_COM1", "ttyUSB0"}},     {{"VOXIMARK_COM2", "dev/ttyACM0"}},
        {{"VOXIMARK_COM3", "COM1"}},        {{"VOXIMARK_COM4", " /dev/ttyS3"}},
    };
    for (const Environment& environment : cases) {
        // Each environment holds a single variable, so its first entry names the whole case in a
        // failure.
        SCOPED_TRACE(environment.begin()->first + "=" + environment.begin()->second);
        EXPECT_THROW(read(environment), UsageError);
    }
}

// A system that keeps other programs off an open port itself and has no system log, as
// Windows: no lock directory, the log file instead of the system log, its own device paths.
TEST(VoximarkSettings, ASystemWithoutLockFilesOrSyslogReadsTheLogFileInstead) {
    // The values are matched to the members of SystemTraits by position, so reordering those
    // members would change what this system stands for.
    const SystemTraits traits{
        {"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3", "\\\\.\\COM4"},
        "\\\\.\\COM10",
        "",
        false,
        "a device path",
        "",
        [](std::string_view text) { return text.starts_with("\\\\"); },
    };
    // The settings such a system has not are not read, so not refused either.
    const Settings settings = read({{"VOXIMARK_LOCK_DIR", "/run/lock"},
                                    {"VOXIMARK_SYSLOG", "off"},
                                    {"VOXIMARK_LOG_FILE", "C:\\PAGES.LOG"},
                                    {"VOXIMARK_COM3", "\\\\.\\COM12"}},
                                   traits);
    // The directory given above is ignored, and the lock directory comes out empty as in the
    // traits.
    EXPECT_EQ(settings.lock_dir, "");
    // "off" is refused where there is a system log; here it must pass unread.
    EXPECT_FALSE(settings.syslog);
    EXPECT_EQ(settings.log_file, "C:\\PAGES.LOG");
    EXPECT_EQ(settings.com_devices,
              (std::array<std::string, kComPorts>{"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM12",
                                                  "\\\\.\\COM4"}));
    // The path check comes from the traits: this device is fine on POSIX but does not begin with
    // two backslashes, so it is refused here.
    EXPECT_THROW(read({{"VOXIMARK_COM1", "/dev/ttyUSB0"}}, traits), UsageError);
    // Where there is a system log, the log file is no setting.
    EXPECT_EQ(read({{"VOXIMARK_LOG_FILE", "/tmp/pages.log"}}).log_file, "");
}

// A COM port leads to the device its setting names; a device path stands as it is.
TEST(VoximarkSettings, EachComPortLeadsToItsDevice) {
    const Settings settings = read({{"VOXIMARK_COM2", "/dev/ttyACM0"}});
    struct Case {
        Port port;
        std::string device;
    };
    // A port carries either a COM name or a device path, with the other left empty. COM2 takes the
    // changed device, COM1 and COM4 their defaults, and the nameless port keeps its own path.
    const Case cases[] = {
        {{"COM1", ""}, "/dev/ttyS0"},
        {{"COM2", ""}, "/dev/ttyACM0"},
        {{"COM4", ""}, "/dev/ttyS3"},
        {{"", "/dev/modem"}, "/dev/modem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const Port port = with_device(c.port, settings);
        EXPECT_EQ(port.device, c.device);
        // The name must survive the lookup, and a port given by path must not gain one.
        EXPECT_EQ(port.name, c.port.name);
    }
}

}  // namespace
}  // namespace voximark
