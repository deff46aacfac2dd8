/*
 * Turns the program's arguments into an EditorCommandLine, or prints a text and sets an exit code
 * when the program should end at once. Help and version are settled first, then errors, and the
 * file is taken only when none of these applies. With ArgumentSource::Raw, a failed parse may
 * return an untouched result, which leaves the decision to a second call.
 */
#include "EditorCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace clusteredit {

namespace {

const int kUsageError = 2;

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// The toolkit's own options are single-dash words (-platform, -style, -reverse); QCommandLineParser would read them as
// bundles of unknown short options.
bool mayBeToolkitOption(const QString &argument)
{
    // "-platform" qualifies; "-h" is too short and "--version" has a second dash.
    return argument.size() > 2 && argument.startsWith('-') && !argument.startsWith("--");
}

}  // namespace

EditorCommandLine parseEditorCommandLine(const QStringList &arguments, ArgumentSource source)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for the graphics themes inside instrument-cluster firmware files (VBF).");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption quitAfterOpen(
        "quit-after-open", "For measurements: quit once FILE.vbf has opened (status 0) or failed to (status 1).");
    parser.addOption(quitAfterOpen);
    parser.addPositionalArgument("FILE.vbf", "The VBF file to open at start (optional).", "[FILE.vbf]");
    const bool parsed = parser.parse(arguments);

    EditorCommandLine result;
    const QString name = QCoreApplication::applicationName();
    // Tested before `parsed`, so --help next to an unknown option still prints the help and ends
    // with status 0.
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        print(stdout, QString("%1 %2\n").arg(name, QCoreApplication::applicationVersion()));
        result.exitCode = 0;
        return result;
    }
    const QStringList files = parser.positionalArguments();
    QString error;
    if (!parsed) {
        // Skipping the program name needs a list that is not empty. A single such word defers the
        // verdict on the whole line.
        if (source == ArgumentSource::Raw && std::any_of(arguments.begin() + 1, arguments.end(), mayBeToolkitOption))
            return result;
        error = parser.errorText();
    } else if (files.size() > 1) {
        error = "only one file can be opened";
    }
    if (!error.isEmpty()) {
        print(stderr, QString("%1: %2\nUsage: %1 [options] [FILE.vbf]\n").arg(name, error));
        result.exitCode = kUsageError;
        return result;
    }
    result.quitAfterOpen = parser.isSet(quitAfterOpen);
    if (!files.isEmpty())
        result.file = QFileInfo(files.first()).absoluteFilePath();
    return result;
}

}  // namespace clusteredit
