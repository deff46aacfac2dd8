#pragma once
// Runs the built clustertool binary and captures what it prints and how it exits; checks command lines it must
// refuse.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Sanitizers.h"

struct ToolResult {
    int exitCode = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs clustertool with `args`, standard input from /dev/null, standard output and error into files in `scratch`
// (so neither is a terminal). Throws std::runtime_error when the binary cannot be started.
ToolResult runTool(const std::vector<std::string> &args, const std::filesystem::path &scratch);

// Like runTool, with the tool's address space limited to `limit` bytes (the shell's ulimit -v), for resource tests:
// a command that would allocate beyond it fails there instead of taking the machine's memory. A build with
// AddressSanitizer cannot start under such a limit; such tests skip there.
ToolResult runToolWithAddressSpaceLimit(const std::vector<std::string> &args, const std::filesystem::path &scratch,
                                        unsigned long long limit);

// Resource limits and environment of one run, for resource tests (see runToolWithLimits).
struct ToolLimits {
    unsigned long long addressSpace = 0;   // bytes (the shell's ulimit -v); 0 for none
    unsigned cpuSeconds = 0;               // CPU time (ulimit -t), the tool killed beyond it; 0 for none
    std::vector<std::string> environment;  // NAME=value settings added to the test's own environment
};

// Like runTool, under `limits`. An address-space limit cannot be used under AddressSanitizer (the build cannot start
// under one): see underAddressSanitizer.
ToolResult runToolWithLimits(const std::vector<std::string> &args, const std::filesystem::path &scratch,
                             const ToolLimits &limits);

using testsupport::underAddressSanitizer;

// Like runTool, with standard output into the file or device `out` (e.g. "/dev/full"); `out` of the result is
// empty.
ToolResult runToolWithOutput(const std::vector<std::string> &args, const std::filesystem::path &scratch,
                             const std::filesystem::path &out);

// Raised by runToolOnTerminal where the machine offers no pseudo-terminal (some containers); tests then skip.
class NoTerminal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Like runTool, with standard error on a pseudo-terminal, as when a user runs the tool in a terminal; `err` then
// holds what the terminal received.
ToolResult runToolOnTerminal(const std::vector<std::string> &args, const std::filesystem::path &scratch);

// A command line the tool must refuse.
struct ToolFailure {
    std::string what;  // names the case in the test's failure messages
    std::vector<std::string> args;
    int exitCode = 1;
    std::string err;                        // standard error in full when it ends with a newline, else how it starts
    std::filesystem::path notCreated = {};  // a file the command must not leave behind (none when empty)
};

// Runs each case with runToolWithLimits and checks its exit status and standard error, that standard output stays
// empty and that `notCreated` does not exist afterwards.
void expectFailures(const std::vector<ToolFailure> &cases, const std::filesystem::path &scratch,
                    const ToolLimits &limits = {});
