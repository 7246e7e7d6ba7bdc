#pragma once

#include <QFrame>

class QLabel;

// The recipient preview beside the pointer: a turning busy indicator with
// "Vorschau wird geladen …" until the preview of the hovered mailing is handed
// over by showPicture.
class RecipientPanel : public QFrame {
    Q_OBJECT
public:
    explicit RecipientPanel(QWidget* parent);

    // Clears the picture and shows the busy indicator instead, at topLeft.
    void showLoading(const QPoint& topLeft);
    void showPicture(const QImage& picture);

signals:
    // The pointer entered the panel; it is hidden then, as it covers the grid.
    void pointerEntered();

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    QLabel* recipientImage;
    QWidget* recipientLoadingPanel;
};
