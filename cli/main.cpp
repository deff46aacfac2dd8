// clustertool: the editor's workflows and the libraries' folder exports on the command line.

#include <unistd.h>

#include <cstddef>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Command.h"
#include "OutputGuard.h"
#include "ProjectVersion.h"

namespace {

using namespace clustertool;

// The command list comes from commandTable(), so a new table entry shows up here without an edit.
// The stream is a parameter because requested help goes to standard output, while the same text
// after a missing command goes to standard error.
void printOverview(std::ostream &out)
{
    out << "Usage: clustertool COMMAND ARGS...\n"
           "       clustertool COMMAND --help\n"
           "       clustertool --help | --version\n"
           "\n"
           "Edits the graphics theme inside a cluster firmware file (VBF) as the editor does.\n"
           "\n"
           "Commands:\n";
    for (const auto &command : commandTable())
        out << "  " << command.name << ' ' << command.synopsis << "\n      " << command.summary << '\n';
    out << "\n"
           "Data goes to standard output, messages to standard error. Exit status: 0 on success, 1 on\n"
           "failure, 2 on a usage error; diff exits as diff(1) does: 0 same, 1 different, 2 trouble.\n";
}

void printCommandHelp(std::ostream &out, const Command &command)
{
    // Nothing is written after the description, so its text must bring its own final newline.
    out << "Usage: clustertool " << command.name << ' ' << command.synopsis << "\n\n" << command.description;
}

// "clustertool mod --help": the group's description and its commands.
void printGroupHelp(std::ostream &out, const CommandGroup &group)
{
    out << "Usage: clustertool " << group.name << " COMMAND ARGS...\n\n" << group.description << "\nCommands:\n";
    // The trailing space makes the match stop at a whole word: for group "mod" the prefix "mod "
    // accepts "mod list" but not "model".
    const std::string prefix = std::string(group.name) + ' ';
    for (const auto &command : commandTable())
        if (std::string(command.name).rfind(prefix, 0) == 0)
            out << "  " << command.name << ' ' << command.synopsis << "\n      " << command.summary << '\n';
}

// Runs on the raw words before parseArgs, so help works even when required arguments are missing.
// A "-h" meant as an option's value also counts as a request for help.
bool asksForHelp(const std::vector<std::string> &args)
{
    for (const auto &arg : args) {
        // Words after "--" are plain operands, so in "-- --help" the second word is left to the
        // command.
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

// Turns exceptions from parsing or running into a message and an exit status: 2 for wrong usage, 1
// for other failures. The std::exception handler must stay last, or it would catch bad_alloc
// first.
int runCommand(const Command &command, const std::vector<std::string> &args, const Console &console)
{
    try {
        return command.run(parseArgs(args, command.accepted), console);
    } catch (const OutputIsInput &e) {
        // Exits as a usage error does, but without the synopsis line.
        console.message(e.what());
        return 2;
    } catch (const UsageError &e) {
        console.message(std::string(command.name) + ": " + e.what());
        console.err << "Usage: clustertool " << command.name << ' ' << command.synopsis << '\n';
        return 2;
    } catch (const std::bad_alloc &) {
        console.message("out of memory");
        return 1;
    } catch (const std::exception &e) {
        console.message(e.what());
        return 1;
    }
}

// A script must not take a cut-off table or JSON document for a result: output that could not be written (a
// full disk, a closed descriptor) turns a success into a failure.
int checkedStatus(int status, const Console &console)
{
    // Buffered text may fail only when it is flushed, so the stream state means nothing until this
    // is done.
    console.out.flush();
    if (status == 0 && !console.out) {
        console.message("can't write to standard output");
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Console refers to the global streams, so checkedStatus also notices failed writes made
    // directly to std::cout.
    const Console console{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};

    if (words.empty()) {
        console.message("no command given");
        printOverview(std::cerr);
        return 2;
    }
    const std::string &first = words.front();
    if (first == "--help" || first == "-h") {
        printOverview(std::cout);
        return checkedStatus(0, console);
    }
    if (first == "--version") {
        std::cout << "clustertool " << kProjectVersion << '\n';
        return checkedStatus(0, console);
    }
    // Counts the words that form the command's name: "mod list a b" gives 2 and leaves a and b as
    // arguments.
    size_t nameWords = 1;
    std::string name = first;
    if (const CommandGroup *group = findCommandGroup(first)) {
        if (words.size() < 2 || words[1] == "--help" || words[1] == "-h") {
            // Inside this branch a second word can only be a help option, so the word count alone
            // tells requested help from a missing command.
            const bool help = words.size() >= 2;
            if (!help)
                console.message(std::string("no ") + group->name + " command given");
            printGroupHelp(help ? std::cout : std::cerr, *group);
            return help ? checkedStatus(0, console) : 2;
        }
        name += ' ' + words[1];
        nameWords = 2;
    }
    const Command *command = findCommand(name);
    if (!command) {
        console.message("unknown command '" + name + "' (see 'clustertool --help')");
        return 2;
    }
    const std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
    if (asksForHelp(args)) {
        printCommandHelp(std::cout, *command);
        return checkedStatus(0, console);
    }
    return checkedStatus(runCommand(*command, args, console), console);
}
