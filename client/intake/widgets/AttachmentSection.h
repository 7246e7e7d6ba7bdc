#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;
class QToolButton;

// The wizard's collapsible list of PDF files appended to every letter of a
// processing, with its buttons to add, move and remove entries. Each entry shows
// the path shortened to the list width and keeps the full path.
class AttachmentSection : public QWidget {
    Q_OBJECT
public:
    AttachmentSection(const QString& velmoraIni, QWidget* parent = nullptr);

    QStringList files() const;
    void appendFiles(const QStringList& paths);
    void clearFiles();
    void setExpanded(bool expanded);
    bool isExpanded() const;

private:
    void chooseFiles();
    void moveSelected(int step);
    void removeSelected();
    void updateButtons();
    QString startOfFileDialog() const;

    const QString velmoraIni;
    QToolButton* expander;
    QWidget* content;
    QListWidget* filesToAttachListBox;
    QPushButton* moveUpButton;
    QPushButton* attachFileButton;
    QPushButton* removeSelectedButton;
    QPushButton* removeAllFilesToAttachButton;
    QPushButton* moveDownButton;
};
