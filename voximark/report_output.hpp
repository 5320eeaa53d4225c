// Standard output for the report, written by a thread of its own so that a reader who stops
// reading can never hold up the hang-up.
#pragma once

#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace voximark {

// Writes all of the text to the output, blocking as the output does; false once it takes no
// more.
using ReportWriter = std::function<bool(std::string_view text)>;

// Whether the run has been asked to stop; safe to call from any thread.
using StopCheck = bool (*)();

// A stream buffer whose text goes to the output from a thread of its own, each line handed
// over when the stream is flushed. Until a stop is requested a writer waits, as it would on
// the descriptor itself, while more than a bound is still queued; once one is, what does not
// fit is dropped instead, so that the run goes on to hang up however full the output is.
class ReportOutput : public std::streambuf {
  public:
    ReportOutput(ReportWriter write, StopCheck stop_requested);
    // Waits for the rest to be written, as finish(false) does.
    ~ReportOutput() override;
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Waits for what is queued to be written: all of it, or, when the run ends by a signal,
    // for a moment at most, after which whatever is left is given up. Only the first call
    // waits; text that comes after it is dropped.
    void finish(bool ending_by_signal);

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    struct Queue;
    std::string line_;  // text not yet handed over
    bool finished_ = false;
    std::shared_ptr<Queue> queue_;
};

}  // namespace voximark
