#pragma once
// The editor's command line: `clusteredit [--quit-after-open] [FILE.vbf]`, `--help`, `--version`.

#include <QString>
#include <QStringList>

namespace clusteredit {

struct EditorCommandLine {
    // FILE.vbf made absolute (it is opened once the event loop runs); empty when none was given.
    QString file;
    // --quit-after-open, for measurements (e.g. the memory an open takes): the program ends once FILE.vbf has
    // opened (status 0) or failed to (status 1), showing no dialog.
    bool quitAfterOpen = false;
    // Not negative when the program ends at once with this status (a usage error, printed to standard error).
    int exitCode = -1;
};

// Parses `arguments` (QApplication::arguments(): the program first, Qt's own options already taken out) with
// QCommandLineParser. --help, --help-all and --version print to standard output and end the program with status 0,
// an unknown option prints to standard error and ends it with status 1 (QCommandLineParser::process); more than one
// file is a usage error with status 1, reported through the result.
EditorCommandLine parseEditorCommandLine(const QStringList &arguments);

}  // namespace clusteredit
