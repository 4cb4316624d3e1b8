#pragma once

#include <optional>

class CommandLineArguments;

/// What a command line asks of the usage text.
enum class UsageRequest
{
    None,   // a command line the program runs as it is
    Help,   // -h or --help: the person asks how to call the program
    Mistake // an option the program does not know, a missing or wrong value, a stray word
};

/// Judges the command line against the program's six options. -h and --help are no options of
/// the program (the usage box names them as unknown), but on a terminal they are a question.
UsageRequest JudgeCommandLine(int argc, wchar_t** argv);

/// The exit status of a run that could only print the usage text: 0 for a request for help, 2
/// for a mistake on the command line (as the shell's own commands do).
int UsageExitStatus(UsageRequest request);

/// Where no display can be reached at all (no window, so no box either) and the command line
/// asks for the usage text, writes it to the terminal in German instead of the box: for help to
/// standard output, for a mistake with the parser's complaint to standard error. Returns the exit
/// status then, and nothing (having printed nothing) when the toolkit is to show the box or no
/// usage text is due. Asks about the displays only when a usage text is due.
std::optional<int> PrintUsageWhereNoBoxCanOpen(CommandLineArguments& arguments);
