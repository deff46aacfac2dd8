// clusteredit: the theme editor's entry point. `clusteredit [FILE.vbf]` opens the file at start as
// the Open action would, so file managers can hand .vbf files to it.

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

#include "MainWindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("clusteredit");

    QCommandLineParser parser;
    parser.setApplicationDescription("Editor for the graphics themes of instrument clusters.");
    parser.addPositionalArgument("FILE.vbf", "The VBF file to open at start (optional).", "[FILE.vbf]");
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("Usage: clusteredit [FILE.vbf]\n", stderr);
        return 2;
    }

    MainWindow window;
    window.show();
    if (!files.isEmpty()) {
        const QString path = QFileInfo(files.first()).absoluteFilePath();
        // Opened from the event loop, so an error box has a shown window as its parent.
        QTimer::singleShot(0, &window, [&window, path] { window.openFile(path); });
    }
    return app.exec();
}
