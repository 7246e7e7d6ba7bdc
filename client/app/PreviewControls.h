#pragma once

#include <QObject>

#include <memory>

class Installation;
class PreviewRunner;
class PreviewWindow;
class QPushButton;
class QWidget;
class RecipientPreviewRunner;
class RegisterView;

// The letter preview beside the register and the recipient pictures of its
// hover panel: the workers that compose them and the window that shows the
// letter, following the register's focus.
class PreviewControls : public QObject {
    Q_OBJECT
public:
    // The buttons toggle the preview window; the first shows its state.
    PreviewControls(Installation& installation, QWidget& mainWindow, RegisterView& registerView,
                    QPushButton& toggleButton, QPushButton& secondToggleButton);
    ~PreviewControls() override;

    void toggle();
    // Shows the letter in focus anew, opening the window when it is hidden.
    void showFocused();
    void hide();
    // Hides the preview when it shows this mailing (it left the register).
    void hideMailing(qint64 id);

private:
    Installation& installation;
    QWidget& mainWindow;
    RegisterView& registerView;
    std::unique_ptr<PreviewRunner> runner;
    std::unique_ptr<PreviewWindow> window;
    RecipientPreviewRunner* recipientRunner;
};
