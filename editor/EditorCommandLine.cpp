#include "EditorCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace clusteredit {

EditorCommandLine parseEditorCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for the graphics themes inside instrument-cluster firmware files (VBF).");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption quitAfterOpen(
        "quit-after-open", "For measurements: quit once FILE.vbf has opened (status 0) or failed to (status 1).");
    parser.addOption(quitAfterOpen);
    parser.addPositionalArgument("FILE.vbf", "The VBF file to open at start (optional).", "[FILE.vbf]");
    parser.process(arguments);

    EditorCommandLine result;
    result.quitAfterOpen = parser.isSet(quitAfterOpen);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        const QString name = QCoreApplication::applicationName();
        std::fputs(qPrintable(QString("%1: only one file can be opened\nUsage: %1 [options] [FILE.vbf]\n").arg(name)),
                   stderr);
        result.exitCode = 1;
    } else if (!files.isEmpty()) {
        result.file = QFileInfo(files.first()).absoluteFilePath();
    }
    return result;
}

}  // namespace clusteredit
