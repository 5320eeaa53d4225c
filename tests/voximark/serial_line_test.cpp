// The serial line's settings, its locking and what closing puts back.

#include "voximark/posix/serial_line.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "voximark/fake_modem.hpp"

namespace voximark {
namespace {

using voximark_test::FakeModem;
using voximark_test::same_line_settings;

// The settings are read through the fake modem, not through SerialLine, so the checks see what the
// terminal really holds while the line is open and after it has closed.
TEST(VoximarkSerialLine, SetsUpRaw8N1AndPutsTheOldSettingsBack) {
    struct Case {
        LineSettings settings;
        speed_t speed;
    };
    // The cases differ in speed and in flow control, so a SerialLine that ignored either setting
    // would fail one of them.
    for (const Case& c : {Case{{9600, false}, B9600}, Case{{2400, true}, B2400}}) {
        SCOPED_TRACE(c.settings.speed);
        FakeModem modem({});
        const termios before = modem.line_settings();
        {
            SerialLine line(modem.slave_path(), c.settings);
            const termios during = modem.line_settings();
            EXPECT_EQ(::cfgetospeed(&during), c.speed);
            EXPECT_EQ(::cfgetispeed(&during), c.speed);
            // CSIZE is a field of several bits, so its whole value is compared: on Linux CS7
            // shares a bit with CS8, and a test for non-zero would accept it.
            EXPECT_EQ(during.c_cflag & CSIZE, tcflag_t{CS8});
            EXPECT_EQ(during.c_cflag & (PARENB | CSTOPB), 0u);
            const tcflag_t wanted = CREAD | CLOCAL | HUPCL;
            // Comparing with the full mask demands all three flags; a test for non-zero would pass
            // with one.
            EXPECT_EQ(during.c_cflag & wanted, wanted);
            EXPECT_EQ((during.c_cflag & CRTSCTS) != 0, c.settings.rtscts);
            // With these off, bytes arrive without waiting for a newline, replies are not echoed
            // back to the modem, and a control byte raises no signal.
            EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
            EXPECT_EQ(during.c_oflag & OPOST, 0u);
            // With VMIN and VTIME both 0 a read returns at once, even with nothing, so any waiting
            // has to happen outside it.
            EXPECT_EQ(during.c_cc[VMIN], 0);
            EXPECT_EQ(during.c_cc[VTIME], 0);
            // Nobody else may open the line while the modem is in use.
            EXPECT_EQ(::open(modem.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC) < 0,
                      ::geteuid() != 0);
        }
        EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
        const int reopened = ::open(modem.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Exclusive use is not part of termios, so equal settings do not show that it has ended;
        // only another open does.
        EXPECT_GE(reopened, 0) << "still exclusive after closing";
        if (reopened >= 0) ::close(reopened);
    }
}

TEST(VoximarkSerialLine, ClosingDropsDtrEvenWhenTheLineHadHupclOff) {
    FakeModem modem({});
    // The line as "stty -hupcl" leaves it, at a speed of its own: putting these settings
    // back before the close keeps DTR up, so the close alone would not hang up.
    termios own = modem.line_settings();
    own.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    ::cfsetispeed(&own, B4800);
    ::cfsetospeed(&own, B4800);
    ASSERT_EQ(::tcsetattr(modem.slave_fd(), TCSANOW, &own), 0);
    // Read back instead of reusing own, as the terminal may not keep each field exactly as it was
    // given.
    const termios before = modem.line_settings();

    // A pseudo-terminal has no DTR, but the line's speed shows the B0 that drops it.
    std::vector<speed_t> speeds_while_held;
    {
        SerialLine line(modem.slave_path(), LineSettings{}, [&] {
            const termios held = modem.line_settings();
            speeds_while_held.push_back(::cfgetospeed(&held));
        });
        EXPECT_TRUE(speeds_while_held.empty()) << "DTR dropped before closing";
    }
    // Exactly one call, made at B0: a second call, or one made after the old speed was back, would
    // fail here.
    EXPECT_EQ(speeds_while_held, std::vector<speed_t>{B0});
    const termios after = modem.line_settings();
    EXPECT_TRUE(same_line_settings(after, before));
    EXPECT_EQ(after.c_cflag & HUPCL, 0u);
    EXPECT_EQ(::cfgetospeed(&after), speed_t{B4800});
}

TEST(VoximarkSerialLine, RefusesALineThatIsMissingInUseOrNotATerminal) {
    FakeModem modem({});
    // flock belongs to the open file, not the process, so this lock on the modem's own descriptor
    // conflicts with the separate open that SerialLine makes.
    ASSERT_EQ(::flock(modem.slave_fd(), LOCK_EX | LOCK_NB), 0);
    const termios before = modem.line_settings();
    char plain_file[] = "/tmp/voximark-not-a-tty-XXXXXX";
    // mkstemp writes the final name into plain_file, so the array must be writable and the cases
    // below can only be built afterwards.
    const int plain = ::mkstemp(plain_file);
    ASSERT_GE(plain, 0);

    struct Case {
        std::string device;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/ttyS9", "cannot open /nonexistent/ttyS9: No such file or directory"},
        {modem.slave_path(), modem.slave_path() + " is in use by another program"},
        {plain_file, std::string(plain_file) + " is not a serial line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        try {
            SerialLine line(c.device, LineSettings{});
            ADD_FAILURE() << "opened";
        } catch (const DeviceError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // Another program's line is neither flushed nor changed.
    EXPECT_TRUE(same_line_settings(modem.line_settings(), before));
    ::close(plain);
    std::remove(plain_file);
}

TEST(VoximarkSerialLine, PermissionProblemsPointToTheDialoutGroup) {
    for (const int error : {EACCES, EPERM}) {
        const std::string message = open_failure_message("/dev/ttyS0", error);
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(message.rfind("cannot open /dev/ttyS0: ", 0), 0u);
        EXPECT_NE(message.find("dialout group"), std::string::npos) << message;
    }
    EXPECT_EQ(open_failure_message("/dev/ttyS0", ENOENT).find("dialout"), std::string::npos);
}

}  // namespace
}  // namespace voximark
