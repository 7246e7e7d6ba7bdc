#pragma once

#include "client/intake/ProcessingError.h"
#include "client/service/CountryListDownload.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTreeWidget;

// The processing error report: the jobs letter splitting could not turn into
// letters and why, and where no address was found, the address area with the
// text read there. It collects the errors of all runs until the user clears
// it, explains where a valid address must stand and fetches the service's
// country lists. Main thread only.
class ProcessErrorForm : public QWidget {
    Q_OBJECT
public:
    explicit ProcessErrorForm(CountryListDownload countryListDownload);

    // Lists the error and shows the window; an error without job label (its
    // job file was missing) is not shown at all.
    void addEntry(const ProcessingError& error);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    // The explanation buttons and the country lists, offered once an address picture was shown.
    void showExtraButtons(bool visible);
    void appendDetailBlock(const ProcessingError& error);
    void openDetailArea();
    void closeDetailArea();
    void clearList();
    void saveExcelList();
    // Tells the user when a country list could not be fetched.
    void tellIfFailed(bool downloaded);

    CountryListDownload countryLists;

    QLabel* noImportLabel;
    QTreeWidget* processErrorListView;
    QLabel* deleteInfoLabel;
    QPushButton* clearListButton;
    QPushButton* whereAddressButton;
    QPushButton* addressValidButton;
    QPushButton* downloadValidCountriesButton;
    QLabel* errorLabel;
    QScrollArea* errorScrollBox;
    QScrollBar* errorImageScrollBar;
    QWidget* detailBlocks;  // the scroll box's content: one child per entry with a picture

    int nextBlockTop = 0;
    int scrollBoxTop;
    bool detailAreaOpen = false;
};
