#pragma once
// The command table: each command is its name, its help and a short function over the libraries and the
// theme core. A command returns its exit status (0 success, 1 failure; diff follows diff(1) instead) or throws:
// UsageError for a command line that does not fit (status 2), any other std::exception for a failure (status 1).

#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"

namespace clustertool {

using CommandFunction = int (*)(const ParsedArgs &args, const Console &console);

struct Command {
    const char *name;
    const char *synopsis;     // the arguments, as shown in the usage line
    const char *summary;      // one line for the overview
    const char *description;  // the rest of "clustertool COMMAND --help"
    ArgSpec accepted;
    CommandFunction run;
};

// A first word that several commands share ("mod" of "mod create"): "clustertool WORD --help" shows its description
// and its commands, whose names are the word, a space and their own word.
struct CommandGroup {
    const char *name;
    const char *description;  // "clustertool WORD --help" before the list of its commands
};

// Every command, in the order the overview lists them.
const std::vector<Command> &commandTable();

// The command called `name` ("info", "mod create"), or null.
const Command *findCommand(const std::string &name);

// The group called `name`, or null.
const CommandGroup *findCommandGroup(const std::string &name);

int runInfo(const ParsedArgs &args, const Console &console);
int runVerify(const ParsedArgs &args, const Console &console);
int runPictures(const ParsedArgs &args, const Console &console);
int runExportPictures(const ParsedArgs &args, const Console &console);
int runReplace(const ParsedArgs &args, const Console &console);
int runImportPictures(const ParsedArgs &args, const Console &console);
int runObjectsExport(const ParsedArgs &args, const Console &console);
int runObjectsImport(const ParsedArgs &args, const Console &console);
int runVbfExport(const ParsedArgs &args, const Console &console);
int runVbfImport(const ParsedArgs &args, const Console &console);
int runSectionExport(const ParsedArgs &args, const Console &console);
int runSectionImport(const ParsedArgs &args, const Console &console);
int runSample(const ParsedArgs &args, const Console &console);
int runDiff(const ParsedArgs &args, const Console &console);
int runRenderLayout(const ParsedArgs &args, const Console &console);
int runModCreate(const ParsedArgs &args, const Console &console);
int runModInfo(const ParsedArgs &args, const Console &console);
int runModApply(const ParsedArgs &args, const Console &console);
int runFonts(const ParsedArgs &args, const Console &console);
int runExportFonts(const ParsedArgs &args, const Console &console);
int runReplaceFont(const ParsedArgs &args, const Console &console);

}  // namespace clustertool
