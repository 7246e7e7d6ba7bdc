#pragma once

#include "client/register/RegisterPage.h"
#include "client/register/RegisterSearch.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The register's search controls: the text the letters must contain, the
// first and last day, and the help on the wildcards. Every change asks for a
// new load.
class RegisterSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit RegisterSearchBar(QWidget* parent = nullptr);

    RegisterSearch search() const;
    // The date labels name the added date or, on the sent page, the transfer date.
    void setPage(RegisterPage page);

signals:
    void searchChanged();

private:
    void showEditMenu(const QPoint& position);

    QLineEdit* fullTextSearchEdit;
    QLabel* fromLabel;
    QDateEdit* fromDatePicker;
    QLabel* toLabel;
    QDateEdit* toDatePicker;
    QToolButton* searchHelpButton;
    QMenu* searchEditMenu;
};
