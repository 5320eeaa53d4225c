// The printer echo with a printer that is not ready: a FIFO without a
// reader, one whose reader takes nothing, one that reads slowly.
#include "terminal/printer_echo.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/error_explanation.hpp"
#include "console/stop_requested.hpp"
#include "unit/file_fixture.hpp"
#include "values/run_error.hpp"

namespace {

using terminal::PrinterEcho;
using testing_support::error_raised;
using testing_support::exit_status_in_child;
using values::ErrorNumber;

using namespace std::chrono_literals;

const auto kNoBreak = [] { return false; };

class PrinterEchoTest : public testing_support::InTemporaryDirectory {
  protected:
    void SetUp() override {
        InTemporaryDirectory::SetUp();
        ASSERT_EQ(::mkfifo("printer", 0600), 0);
    }

    // Opens the FIFO's reading end and fills the FIFO, so that it takes no
    // further byte until something is read.
    int open_full_fifo() {
        const int reader = ::open("printer", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int filler = ::open("printer", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const std::string block(4096, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        return reader;
    }
};

// In a child with an alarm: a switch-on that blocked would end it there.
TEST_F(PrinterEchoTest, AFifoWithoutAReaderIsADeviceFaultAtOnce) {
    const int status = exit_status_in_child([] {
        ::alarm(60);
        PrinterEcho printer("printer");
        return testing_support::error_status([&] { printer.toggle(); });
    });
    EXPECT_EQ(status, static_cast<int>(ErrorNumber::DeviceFault));
}

TEST_F(PrinterEchoTest, APrinterThatTakesNothingIsADeviceFault) {
    const int reader = open_full_fifo();
    PrinterEcho printer("printer", 200ms);
    printer.toggle();
    ASSERT_TRUE(printer.is_on());
    EXPECT_EQ(error_raised([&] { printer.echo("x", kNoBreak); }), ErrorNumber::DeviceFault);
    ::close(reader);
}

TEST_F(PrinterEchoTest, CtrlBreakStopsTheWaitForThePrinter) {
    const int reader = open_full_fifo();
    // Patience long enough that only the break can end the wait first.
    PrinterEcho printer("printer", 600s);
    printer.toggle();
    int asked = 0;
    const auto break_on_third_look = [&] { return ++asked == 3; };
    EXPECT_THROW(printer.echo("x", break_on_third_look), console::StopRequested);
    EXPECT_EQ(asked, 3);
    ::close(reader);
}

TEST_F(PrinterEchoTest, ASlowPrinterGetsEveryByte) {
    const int reader = open_full_fifo();
    PrinterEcho printer("printer");
    printer.toggle();
    std::atomic<bool> done{false};
    std::string received;
    std::thread slow_reader([&] {
        char buffer[1024];
        for (;;) {
            std::this_thread::sleep_for(1ms);
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
            if (got <= 0 && done) return;
        }
    });
    const std::string text(200000, 'p');
    printer.echo(text, kNoBreak);
    printer.switch_off();  // the reader sees the end once the FIFO is empty
    done = true;
    slow_reader.join();
    ::close(reader);
    ASSERT_GE(received.size(), text.size());
    EXPECT_EQ(received.substr(received.size() - text.size()), text);
}

// What the user is told once the program has ended: the printer's path,
// what failed and the system's reason where there is one.
TEST_F(PrinterEchoTest, AFaultNamesThePrinterAndTheReason) {
    const int reader = open_full_fifo();
    struct Case {
        const char* what;
        const char* printer;
        bool switch_on_first;  // the fault comes with an echo, not the switch-on
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no such directory",
         "gone/printer",
         false,
         {"tonequil: could not open the printer gone/printer (No such file or directory): "
          "Device fault (error 25)",
          "tonequil: TONEQUIL_PRINTER names the printer the echo (Ctrl+PrtSc) writes to, "
          "/dev/lp0 when unset"}},
        {"a printer that takes nothing",
         "printer",
         true,
         {"tonequil: the printer printer took no more of the echo in time: Device fault (error "
          "25)"}},
        {"a full device",
         "/dev/full",
         true,
         {"tonequil: could not write to the printer /dev/full (No space left on device): Device "
          "fault (error 25)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterEcho printer(c.printer, 200ms);
        std::optional<values::RunError> met;
        try {
            printer.toggle();
            if (c.switch_on_first) printer.echo("x", kNoBreak);
        } catch (const values::RunError& error) {
            met = error;
        }
        ASSERT_TRUE(met.has_value());
        EXPECT_EQ(app::explanation_of(*met, app::HintsOnThisSystem{"/dev/lp0"}), c.lines);
    }
    ::close(reader);
}

}  // namespace
