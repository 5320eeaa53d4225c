// The exit status and the report name of each outcome.

#include "voximark/outcome.hpp"

namespace voximark {

// Maps the ways a run can end to the number and the words its caller sees, and a modem's result
// word to one of those endings. The three functions keep no state: a failed command's word goes
// through outcome_for, and the Outcome it gives later supplies both the exit status and the report
// name, so BUSY becomes Outcome::Busy, status 6 and "BUSY". The switches have no default case,
// which lets a compiler warn when a new enumerator is left out.
int exit_status(Outcome outcome) {
    switch (outcome) {
        // Paged, DryRun and ModemAnswers share status 0, so a script that must tell them apart
        // needs the outcome line as well.
        case Outcome::Paged:
            return 0;
        case Outcome::DryRun:
            return 0;
        case Outcome::ModemAnswers:
            return 0;
        case Outcome::BadArguments:
            return 2;
        case Outcome::NoDevice:
            return 3;
        case Outcome::NoModemAnswer:
            return 4;
        case Outcome::NoDialtone:
            return 5;
        case Outcome::Busy:
            return 6;
        case Outcome::NoCarrier:
            return 7;
        case Outcome::Error:
            return 8;
        case Outcome::LineLost:
            return 9;
        case Outcome::NoAnswer:
            return 10;
        case Outcome::UnexpectedReply:
            return 11;
        // Only seen when the signal cannot be raised again after cleaning up.
        case Outcome::Interrupted:
            return 12;
        case Outcome::PortInUse:
            return 13;
        case Outcome::Failed:
            return 1;
    }
    // Reached only with a value outside the enumerators, such as one made by a cast; it gets the
    // same status as Failed.
    return 1;
}

// The views point at string literals and stay valid for the whole run. Names in capitals are spelt
// as word_name spells the modem's own words, which keeps "NO ANSWER", a result word, apart from
// "no answer from the modem", a command met with silence.
std::string_view outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::Paged:
            return "paged";
        case Outcome::DryRun:
            return "dry run, nothing sent";
        case Outcome::ModemAnswers:
            return "the modem answers";
        case Outcome::BadArguments:
            return "bad arguments";
        case Outcome::NoDevice:
            return "no device";
        case Outcome::NoModemAnswer:
            return "no answer from the modem";
        case Outcome::NoDialtone:
            return "NO DIALTONE";
        case Outcome::Busy:
            return "BUSY";
        case Outcome::NoCarrier:
            return "NO CARRIER";
        case Outcome::Error:
            return "ERROR";
        case Outcome::LineLost:
            return "line lost";
        case Outcome::NoAnswer:
            return "NO ANSWER";
        case Outcome::UnexpectedReply:
            return "unexpected reply";
        case Outcome::Interrupted:
            return "interrupted";
        case Outcome::PortInUse:
            return "port in use";
        case Outcome::Failed:
            return "failed";
    }
    return "?";
}

Outcome outcome_for(ResultWord word) {
    switch (word) {
        case ResultWord::Ok:
            return Outcome::Paged;
        case ResultWord::NoCarrier:
            return Outcome::NoCarrier;
        case ResultWord::Error:
            return Outcome::Error;
        case ResultWord::NoDialtone:
            return Outcome::NoDialtone;
        case ResultWord::Busy:
            return Outcome::Busy;
        case ResultWord::NoAnswer:
            return Outcome::NoAnswer;
        // A pager never brings up a carrier, and RING, DELAYED and BLACKLISTED say the
        // modem is not dialling for us.
        case ResultWord::Connect:
        case ResultWord::Ring:
        case ResultWord::Delayed:
        case ResultWord::Blacklisted:
            return Outcome::UnexpectedReply;
    }
    // A value outside the enumerators is treated like a word that makes no sense here.
    return Outcome::UnexpectedReply;
}

}  // namespace voximark
