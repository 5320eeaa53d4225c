// VOXIMARK_COM1 to VOXIMARK_COM4: the device behind each COM port, so that a USB or other
// modem is reached through the COM port Tonequil's configuration names.

#include <gtest/gtest.h>

#include <filesystem>

#include "voximark/child_process.hpp"
#include "voximark/fake_modem.hpp"
#include "voximark/page_script.hpp"

namespace voximark_test {
namespace {

// Where the ports not under test lead: nowhere that could be opened.
constexpr const char* kNoDevice = "/nonexistent/tty";

TEST(VoximarkComDevice, APortGoesToTheDeviceItsVariableNamesAndTheLockFollows) {
    struct Case {
        const char* port;
        bool probe;
        std::string sent;
        std::string outcome;
    };
    const Case cases[] = {
        {"COM1", false, kWholePage, "outcome: paged"},
        {"com2:", false, kWholePage, "outcome: paged"},
        {"COM3", true, "AT\rATI\rATI3\rATH0\r", "outcome: the modem answers"},
        {"COM4", false, kWholePage, "outcome: paged"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        ++number;
        FakeModem modem({});
        std::map<std::string, std::string> settings = kPatient;
        for (int port = 1; port <= 4; ++port) {
            settings["VOXIMARK_COM" + std::to_string(port)] =
                port == number ? modem.slave_path() : kNoDevice;
        }
        const std::vector<std::string> args =
            c.probe ? std::vector<std::string>{"--probe", c.port}
                    : std::vector<std::string>{"0", c.port, "5551234", "5556789"};
        const ChildResult run = run_voximark(args, settings);
        SCOPED_TRACE("report:\n" + run.out + run.err);

        EXPECT_EQ(run.exit_status(), 0);
        EXPECT_EQ(modem.finish(), c.sent);
        EXPECT_EQ(run.last_line(), c.outcome);
        const std::string device =
            "device: " + modem.slave_path() + " (COM" + std::to_string(number) + ")\n";
        EXPECT_NE(run.out.find(device), std::string::npos) << device;
        // The lock is the opened device's, not that of the PC's serial port.
        const std::string lock = test_lock_dir() + "/" + modem.lock_file_name();
        EXPECT_NE(run.out.find("lock: " + lock + "\n"), std::string::npos) << lock;
        EXPECT_FALSE(std::filesystem::exists(lock));
    }
}

// The PC's serial port missing, or a USB modem's device not named yet: the way to name one
// comes with the reason.
TEST(VoximarkComDevice, ADeviceThatCannotBeOpenedForAComPortSaysHowToNameAnother) {
    const ChildResult run =
        run_voximark({"0", "COM1", "5551234", "5556789"}, {{"VOXIMARK_COM1", kNoDevice}});
    EXPECT_EQ(run.exit_status(), 3);
    EXPECT_EQ(run.last_line(), std::string("outcome: no device (cannot open ") + kNoDevice +
                                   ": No such file or directory; a modem on another device, "
                                   "such as /dev/ttyUSB0, is reached as COM1 with VOXIMARK_COM1 "
                                   "set to that device)");
    // A device path given as the port is the user's choice: no hint.
    const ChildResult by_path = run_voximark({"0", kNoDevice, "5551234", "5556789"});
    EXPECT_EQ(by_path.exit_status(), 3);
    EXPECT_EQ(by_path.last_line(), std::string("outcome: no device (cannot open ") + kNoDevice +
                                       ": No such file or directory)");
}

TEST(VoximarkComDevice, TheDryRunShowsTheNamedDeviceAndItsLock) {
    const ChildResult run = run_voximark({"--dry-run", "4", "COM2", "5551234", "5556789"},
                                         {{"VOXIMARK_COM2", "/dev/ttyUSB0"}});
    EXPECT_EQ(run.exit_status(), 0);
    EXPECT_NE(run.out.find("device: /dev/ttyUSB0 (COM2)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("lock: " + test_lock_dir() + "/LCK..ttyUSB0\n"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace voximark_test
