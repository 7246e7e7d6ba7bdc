#pragma once

#include "client/register/StationerySettings.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The stationery page of the application menu (AppMenuPagePaper): one panel
// per stationery set with its name, the two PDF paths and the default mark.
class StationeryPage : public QWidget {
    Q_OBJECT
public:
    explicit StationeryPage(QWidget* parent = nullptr);

    // Replaces the panels by these.
    void showPanels(const QList<StationeryPanel>& panels);
    // The panels as the user left them, in page order.
    QList<StationeryPanel> panels() const;

    // "Weiteres Briefpapier hinzufügen": an empty panel at the end.
    QWidget* addPanel(const StationeryPanel& panel = {});

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    void defaultChecked(QWidget* panel);

    QScrollArea* scrollArea;
    QVBoxLayout* panelColumn;
    QList<QWidget*> panelWidgets;
};
