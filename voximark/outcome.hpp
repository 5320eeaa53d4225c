// How a run ended, its exit status and its name in the report.
#pragma once

#include <string_view>

#include "voximark/result_words.hpp"

namespace voximark {

// How a run ended. Each has its own exit status so that the caller can tell them apart
// without reading the report.
enum class Outcome {
    Paged,
    DryRun,
    ModemAnswers,  // the probe got OK
    BadArguments,
    NoDevice,
    NoModemAnswer,
    NoDialtone,
    Busy,
    NoCarrier,
    Error,
    LineLost,
    NoAnswer,
    UnexpectedReply,
    Interrupted,
    PortInUse,  // another program holds the port's lock
    Failed,     // an unforeseen fault in VOXIMARK itself
};

int exit_status(Outcome outcome);

// The outcome as the last report line names it.
std::string_view outcome_name(Outcome outcome);

// The outcome of a step whose reply was this word instead of OK.
Outcome outcome_for(ResultWord word);

}  // namespace voximark
