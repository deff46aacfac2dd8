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
    // Not negative when the program ends at once with this status: 0 after --help or --version (printed to standard
    // output), 2 on a usage error (printed to standard error).
    int exitCode = -1;
};

// Who parses: before the application object exists (so that --help, --version and usage errors need no display), the
// raw arguments may still hold the GUI toolkit's own options (such as -platform), which are not ours to judge; once it
// exists, those are taken out and every other unknown option is a usage error.
enum class ArgumentSource { Raw, Application };

// Parses `arguments` (the program first) with QCommandLineParser and prints what --help, --version or a usage error
// print. From ArgumentSource::Raw, an unknown single-dash option leaves the verdict to the parse after the
// application object exists (exitCode stays -1); a usage error is any other unknown option or more than one file.
EditorCommandLine parseEditorCommandLine(const QStringList &arguments,
                                         ArgumentSource source = ArgumentSource::Application);

}  // namespace clusteredit
