#pragma once

#include "common/FolderLayout.h"

#include <QWidget>

class QLineEdit;

// The settings page on which the user creates a hot folder. Its captions are
// text keys marked with "~", translated together with the main window.
class HotFolderPage : public QWidget {
    Q_OBJECT
public:
    // folders is read when the button is pressed, so the main window may pass
    // its layout before the layout is filled in.
    HotFolderPage(const FolderLayout& folders, QWidget* parent = nullptr);

    // The handler of the create button, also callable by code.
    void createHotFolder();

private:
    void chooseLocation();

    const FolderLayout& folders;
    QLineEdit* hotFolderDirectoryEdit;
    QLineEdit* hotFolderEdit;
};
