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
class TProcessErrorForm : public QWidget {
    Q_OBJECT
public:
    explicit TProcessErrorForm(CountryListDownload countryListDownload);

    // Lists the error and shows the window; an error without job label (its
    // job file was missing) is not shown at all.
    void addEntry(const TProcessingError& error);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();
    // The explanation buttons and the country lists, offered once an address picture was shown.
    void showExtraButtons(bool visible);
    void appendDetailBlock(const TProcessingError& error);
    void openDetailArea();
    void closeDetailArea();
    void clearList();
    void saveExcelList();
    // Tells the user when a country list could not be fetched.
    void tellIfFailed(bool downloaded);

    CountryListDownload countryLists;

    QLabel* Label1;
    QTreeWidget* ProcessErrorListView;
    QLabel* Label2;
    QPushButton* bsSkinButton1;
    QPushButton* WhereAdressButton;
    QPushButton* AdressValidButton;
    QPushButton* DownloadValidCountriesButton;
    QLabel* ErrorLabel;
    QScrollArea* ErrorScrollBox;
    QScrollBar* ErrorImageScrollBar;
    QWidget* detailBlocks;  // the scroll box's content: one child per entry with a picture

    int nextBlockTop = 0;
    int scrollBoxTop;
    bool detailAreaOpen = false;
};
