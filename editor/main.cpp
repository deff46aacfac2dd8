// clusteredit: the theme editor's entry point. `clusteredit [FILE.vbf]` opens the file at start as the Open action
// would, so file managers can hand .vbf files to it; `--help` and `--version` print and end.

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "EditorCommandLine.h"
#include "MainWindow.h"
#include "ProjectVersion.h"

int main(int argc, char *argv[])
{
    // Also where the settings live (QSettings): recent files, dialog folders, window layout.
    QApplication::setOrganizationName("Velquor");
    QApplication::setApplicationName("clusteredit");
    QApplication::setApplicationVersion(kProjectVersion);
    // Before the GUI exists (a core application needs no display), so that --help, --version and usage errors work
    // without one.
    {
        const QCoreApplication core(argc, argv);
        const clusteredit::EditorCommandLine early =
            clusteredit::parseEditorCommandLine(QCoreApplication::arguments(), clusteredit::ArgumentSource::Raw);
        if (early.exitCode >= 0)
            return early.exitCode;
    }

    QApplication app(argc, argv);
    const clusteredit::EditorCommandLine commandLine = clusteredit::parseEditorCommandLine(QApplication::arguments());
    if (commandLine.exitCode >= 0)
        return commandLine.exitCode;

    MainWindow window;
    window.setQuitAfterOpen(commandLine.quitAfterOpen);
    window.show();
    if (!commandLine.file.isEmpty()) {
        // Opened from the event loop, so a message box has a shown window as its parent.
        QTimer::singleShot(0, &window, [&window, &commandLine] { window.openFile(commandLine.file); });
    }
    return app.exec();
}
