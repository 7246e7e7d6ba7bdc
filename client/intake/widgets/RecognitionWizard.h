#pragma once

#include "client/intake/LetterSplitter.h"
#include "client/intake/ProcessingHost.h"
#include "client/intake/SplitBatch.h"
#include "common/FolderLayout.h"

#include <QHash>
#include <QWidget>

class AttachmentSection;
class Database;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class ServiceSettingsValues;
class PdfPrintWarningForm;

// The recognition wizard: lists the pending intake jobs and lets the user choose
// the default shipping options, the files appended to every letter and how the
// pages are cut into letters. A mode button splits the selected jobs one after
// the other, each by a run on its own thread that the wizard waits for while it
// keeps handling window events, so the user can cancel.
class RecognitionWizard : public QWidget, private ProcessingHost {
    Q_OBJECT
public:
    struct Installation {
        FolderLayout folders;
        QString softwareName;
        QString addressPattern;
    };

    // A window of its own (no parent), so that it has its own taskbar entry;
    // it opens centred on mainWindow, when given.
    RecognitionWizard(Installation installation, const ServiceSettingsValues& settings, QWidget* mainWindow = nullptr);
    ~RecognitionWizard() override;

    // The connection on which a cancelled batch deletes what its run stored.
    void setMainConnection(Database* connection) { mainConnection = connection; }
    // The stationery of new letters: the first entry of the stationery menu.
    void setNewLetterStationery(const QString& entry) { newLetterStationery = entry; }

    // Presets colour, duplex and C4 from the values saved at the last processing start.
    void presetOptions();
    // The cost-centre choice from the defined cost centres, the default one chosen.
    void fillCostCentres();
    // Rebuilds the job list from the intake folders, oldest job first; not
    // while a batch is processing.
    void findAllFiles();
    int jobCount() const;
    // Set while a batch runs: intake refreshes stand still meanwhile.
    bool isProcessing() const { return processing; }
    // The mailings the last batch stored, in order.
    const QList<qint64>& batchMailingIds() const { return batch.storedIds(); }
    // Asks a running batch to stop after the current run has been stopped.
    void cancelProcessing();

signals:
    void shownForChoosing();
    void closedWithJobsPending(int jobCount);
    void registerReloadRequested();
    // A letter other than the last one of a job was stored.
    void letterStoredDuringRun();
    void errorReported(const ProcessingError& error);
    void processingFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    // The help text of the control or group around it; the start text when none has one.
    QString helpTextAround(QWidget* control) const;
    // The text as one paragraph: its line breaks become blanks.
    static QString asParagraph(QString text);
    void addHelpText(QWidget* control, const QString& text);
    void pageCountChanged(int pages);
    void selectAll(bool selected);
    void deleteSelectedJobs();
    QList<QListWidgetItem*> selectedJobs();
    void startProcessing(RecognitionMode mode);
    bool printJobDeclined(const QString& jobPath, bool noticeSwitchedOff);
    void showProcessingView();
    void restoreChoosingView();
    void endBatch();
    QString costCentreChoice() const;
    void centreOnMainWindow();

    // The run's calls, carried out on the main thread.
    WizardSnapshot startOfRun() override;
    void jobNameKnown(const QString& progressText) override;
    void pageProgress(const QString& progressText, int page, int pageCount) override;
    std::optional<QString> askPassword(const QString& caption, const QString& prompt) override;
    void letterStored() override { emit letterStoredDuringRun(); }
    void reportError(const ProcessingError& error) override { emit errorReported(error); }
    void rollbackDone() override {}
    void showNotice(const QString& text) override;

    const Installation installation;
    QWidget* mainWindow;
    const ServiceSettingsValues& settings;
    Database* mainConnection = nullptr;
    QString newLetterStationery = QStringLiteral("Ohne");
    bool processing = false;
    SplitBatch batch{*this};

    QWidget* sections;
    QGroupBox* filesToProcessGroupBox;
    QListWidget* filesToProcessListBox;
    QWidget* listButtons;
    QWidget* choiceRow;
    QCheckBox* colorCheckBox;
    QCheckBox* duplexCheckBox;
    QCheckBox* c4CheckBox;
    QCheckBox* costCentreCheckBox;
    QComboBox* costCentreComboBox;
    QPushButton* allInOneButton;
    QPushButton* autoButton;
    QPushButton* pageCountButton;
    QPushButton* separatorPageButton;
    QSpinBox* pagesPerLetterSpinEdit;
    AttachmentSection* attachments;
    QGroupBox* helpGroupBox;
    QLabel* helpLabel;
    QGroupBox* cancelProcessingGroupBox;
    QPushButton* cancelProcessingButton;
    QWidget* processStatusBar;
    QProgressBar* processingGauge;
    QTimer* processingTimer;
    PdfPrintWarningForm* pdfPrintWarning;
    QHash<QObject*, QString> helpTexts;
};
