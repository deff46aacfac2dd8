#pragma once
// The Images tab: the picture table (PictureTable) with its filter, the preview of the selected picture
// (PicturePreview) and the workflows on pictures: Export image, Export all images, Replace Image (also by dropping
// a BMP or PNG file onto the preview), Revert Picture and Import images from folder. Picture changes are undo steps
// of the document; the long ones run as background tasks. The picture's width, height and type are shown by three
// labels that the window puts into its status bar.

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "EditorSettings.h"

class QAction;
class QLabel;
class QSplitter;
class Ui_ImagesTab;

namespace clusteredit {

// The preview's toggles that the window's View menu carries too.
enum class PreviewToggle { Checkerboard, ShowOriginal };

class PicturePreview;
class PictureTable;
class StatusLine;
class TaskRunner;
class ThemeDocument;
struct ExportOutcome;
struct FolderImportOutcome;
struct ReplaceOutcome;

class ImagesTab : public QWidget {
    Q_OBJECT

public:
    // Shows the pictures of `document`; dialogs remember their folders in `settings`, long work runs on `tasks`,
    // outcomes go to `status`. All of them outlive the tab.
    ImagesTab(ThemeDocument &document, EditorSettings &settings, TaskRunner &tasks, StatusLine &status,
              QWidget *parent = nullptr);
    // Waits for what reads the document's bytes (the preview's decode, the thumbnails).
    ~ImagesTab() override;

    // "(8bit)", "(16bit)", "(32bit)" for the EIF types 4, 7, 14; empty for any other.
    static QString eitTypeToString(unsigned char type);

    PictureTable &pictureTable() { return *m_pictureTable; }
    PicturePreview &preview() { return *m_preview; }
    QSplitter &splitter();
    // The labels of the selected picture's width, height and type, for the status bar (which takes them over).
    QList<QLabel *> pictureInfoLabels() const;
    // The picture table's context menu.
    void setContextActions(const QList<QAction *> &actions);
    // Makes the checkable `action` a second control of the preview's `toggle`: each follows the other, and the action
    // changes nothing while the toggle is off limits (Show original of a picture that is not replaced).
    void bindPreviewToggle(QAction &action, PreviewToggle toggle);

    // Whether the filter, the buttons and image drops take input (a document is open and no task runs).
    void setActive(bool active);
    // The picture index of the selected row, -1 when none is selected; whether that picture is replaced.
    int selectedPicture() const;
    bool isSelectedReplaced() const;

    // Find: the filter field takes the focus with its text selected.
    void focusFilter();

    // Stops whatever reads the document's pictures (the preview's decode, the thumbnails) until resumeReading(), so
    // that the window may change them; waits for the reads that run now.
    void stopReading();
    // For a task that starts now: stops those readers without waiting for them; the task outwaits them on its own
    // thread (TaskRunner::outwaitBeforeWork).
    void stopReadingForTask();
    // Lets the readers go on; shows a selection made meanwhile, or again the selected picture whose decode the stop
    // dropped.
    void resumeReading();
    // Shows the document as it now is (after an open or a close): the table rebuilt, nothing selected, the filter
    // empty; without a document, how to begin.
    void showDocument();
    // Shows the document as just saved: the table rebuilt, the selected picture still selected.
    void showSavedDocument();
    // Shows the selected picture in the preview and its labels (once the running task has ended).
    void showSelectedPicture();

    void exportAll();
    void exportImage();
    void replaceImage();
    void revertPicture();
    void importFolder();

signals:
    // Another picture (or none) is selected, or the selected one changed: whether it can be reverted may have.
    void selectedPictureChanged();

private:
    void setUpStartHint();
    // Gives the picture table the width it prefers now, when it has less and the preview can spare it (a comparison
    // adds a column); never narrows it.
    void widenTable();
    // The table rebuilt from the document, nothing selected, the filter applied again.
    void showPictures();
    void showPictureInfo(int index);
    void clearPictureInfo();
    void showPictureChange(int index);
    void imageDropped(const QString &path);
    // Shows why picture `index` cannot be replaced now ("VBF not open", "Select any picture", "Wrong selected
    // picture") and returns false, or returns true.
    bool canReplace(int index);
    // Loads `path` for picture `index` in the background; the picture changes as one undo step.
    void startReplace(int index, const QString &path);
    void replaceFinished(const ReplaceOutcome &outcome);
    void exportFinished(const QString &folder, const ExportOutcome &outcome);
    void importFolderFinished(const QString &folder, const FolderImportOutcome &outcome);

    std::unique_ptr<Ui_ImagesTab> ui;
    ThemeDocument &m_document;
    EditorSettings &m_settings;
    TaskRunner &m_tasks;
    StatusLine &m_status;
    std::unique_ptr<PictureTable> m_pictureTable;
    PicturePreview *m_preview = nullptr;
    QLabel *m_width = nullptr;
    QLabel *m_height = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_startHint = nullptr;
    // The table selection changed while a task ran; the preview catches up when the task has ended.
    bool m_selectionPending = false;
};

}  // namespace clusteredit
