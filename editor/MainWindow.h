#pragma once
// The editor's only window and the controller of every workflow. The work itself (unpack, replace,
// export, pack) is done by the theme core on a worker thread; the window starts the tasks, shows
// their progress and results, and keeps the GUI state.

#include <QFuture>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "HeaderObjectsModel.h"
#include "ImageSection.h"
#include "PictureExport.h"
#include "PictureRecord.h"
#include "VbfFile.h"

class QAction;
class QLabel;
class QScrollArea;
class Ui_MainWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // One decoded picture of the open image section. The record is shared with the theme core, which
    // fills and changes it on worker threads; its display pixmap is therefore kept apart, in a cache
    // that only the GUI thread touches (see pixmapOf).
    using sPictureIPC = Theme::PictureRecord;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // "(8bit)", "(16bit)", "(32bit)" for the EIF types 4, 7, 14; empty for any other.
    static QString eitTypeToString(unsigned char type);

    // Opens `path` as the Open action does once its dialog has been answered: a file that fails to
    // open is reported and leaves the window as it was. Does nothing while a task runs.
    void openFile(const QString &path);

signals:
    void progressChanged(QPoint progress);

public slots:
    void slotOpen();
    void slotClose();
    void slotSave();
    void slotSaveAs();
    void on_lw_itemSelectionChanged();
    void onProgressChanged(QPoint progress);

protected:
    // Closing while a task runs is put off until the task has ended (it works on the members).
    void closeEvent(QCloseEvent *event) override;

private:
    enum class PendingExit { None, Close, Quit };

    // Connects the About action, the task watchers, the progress signal, the actions, the buttons
    // and the search field to their handlers.
    void connectHandlers(QAction *aboutAction);
    void enableGui(bool enable);
    void showWarning(const QString &message);
    void showPicture(int key);
    // The record's display pixmap, made on first use on the GUI thread; null when it has no picture.
    QPixmap pixmapOf(int key);
    void reloadGui();
    void updateTitle();
    void updateModified();
    bool hasUnsavedChanges() const;
    void finishTaskChain(bool keepWindowOpen);
    void exitApplication();

    void search();
    void exportAllClicked();
    void exportImageClicked();
    void replaceImageClicked();
    void exportCsvClicked();
    void importCsvClicked();

    void startUnpack();
    void startPack(const QString &path);

    // Tasks, run on a worker thread of the global pool while the controls are disabled.
    QString runUnpackTask();
    // The theme core's export of all pictures; the message of an error that stopped it as a whole, if any.
    QPair<Theme::ExportSummary, QString> runExportTask(QString folder);
    QPair<int, QString> runReplaceTask(int key, QString bmpPath);
    QString runPackTask(QString path);

    // Finished handlers, run on the GUI thread.
    void unpackFinished();
    void exportFinished();
    void replaceFinished();
    void packFinished();

    HeaderObjectsModel m_objectsModel;
    Theme::PictureMap m_pictures;
    std::unique_ptr<Ui_MainWindow> ui;
    QLabel *m_previewLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    VbfFile m_vbf;
    QString m_fileName;
    // The reader's "Warn. ..." lines for the open file.
    QStringList m_readerWarnings;
    QFuture<QString> m_unpackFuture;
    QFuture<QPair<Theme::ExportSummary, QString>> m_exportFuture;
    QFutureWatcher<QString> m_unpackWatcher;
    QFutureWatcher<QPair<Theme::ExportSummary, QString>> m_exportWatcher;
    QFuture<QPair<int, QString>> m_replaceFuture;
    QFutureWatcher<QPair<int, QString>> m_replaceWatcher;
    QFuture<QString> m_packFuture;
    QFutureWatcher<QString> m_packWatcher;

    // True from the start of a task until its chain (pack, then unpack) has ended.
    bool m_busy = false;
    PendingExit m_pendingExit = PendingExit::None;
    // The list selection changed while a task ran; the preview catches up when the task has ended.
    bool m_selectionPending = false;
    // The header records an unpack task read, handed to the model by unpackFinished.
    std::vector<ImageSection::HeaderRecord> m_unpackedLines;
    bool m_unpackedLinesValid = false;
    // Display pixmaps by picture key, made on first display; emptied whenever the pictures change.
    std::map<int, QPixmap> m_pixmaps;
    // The records a running pack writes, copied on the GUI thread when it started.
    std::vector<ImageSection::HeaderRecord> m_packLines;
    // The records as last loaded or saved, to tell whether the table holds unsaved edits.
    std::vector<ImageSection::HeaderRecord> m_savedLines;
};
