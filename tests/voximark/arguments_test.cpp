// The four arguments as VOXIMARK takes them apart.

#include "voximark/arguments.hpp"

#include <gtest/gtest.h>

#include "voximark/posix/system_traits.hpp"
#include "voximark/settings.hpp"

#include <vector>

namespace voximark {
namespace {

// Runs parse_arguments over a table of valid argument lists and compares the resulting Request
// field by field. The device is compared only after with_device has combined the parsed port with
// settings read through a lookup that finds nothing, so the environment of the machine running the
// tests cannot change the outcome.
TEST(VoximarkArguments, AcceptedFormsAreReadyToDial) {
    struct Case {
        std::vector<std::string_view> args;
        bool dry_run;
        unsigned delay;
        std::string device;
        std::string port_name;
        std::string pager;
        std::string callback;
    };
    // In the second row "010" is decimal 10, not octal 8, "com4:" becomes COM4 on /dev/ttyS3, one
    // below its number, and the pager number loses its brackets, space and hyphen.
    const Case cases[] = {
        {{"4", "COM1", "5551234", "5556789"}, false, 4, "/dev/ttyS0", "COM1", "5551234", "5556789"},
        {{"010", "com4:", "(555) 123-4567", "*42"},
         false,
         10,
         "/dev/ttyS3",
         "COM4",
         "5551234567",
         "*42"},
        {{"0", "Com2", "9w,,555-1234#@", "1"},
         false,
         0,
         "/dev/ttyS1",
         "COM2",
         "9W,,5551234#@",
         "1"},
        {{"--dry-run", "255", "/dev/ttyUSB0", "*#1", "0"},
         true,
         255,
         "/dev/ttyUSB0",
         "",
         "*#1",
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Request request = parse_arguments(c.args, posix_traits());
        EXPECT_EQ(request.dry_run, c.dry_run);
        EXPECT_EQ(request.delay_seconds, c.delay);
        // With no VOXIMARK_COM1 to VOXIMARK_COM4 set.
        EXPECT_EQ(with_device(request.port,
                              read_settings([](const char*) { return nullptr; }, posix_traits()))
                      .device,
                  c.device);
        EXPECT_EQ(request.port.name, c.port_name);
        EXPECT_EQ(request.pager, c.pager);
        EXPECT_EQ(request.callback, c.callback);
    }
}

}  // namespace
}  // namespace voximark
