/*
 * Checks that one translateWindow call replaces the marked captions of a window and of the widgets
 * below it. The test writes a small translation table to a temporary file, loads it, selects a
 * language and builds a window with several kinds of widget. A caption of "~" and a key takes the
 * text from that key's row, one without the mark stays as it is, and a key without a row appears
 * behind "!".
 */
#include "client/base/Localisation.h"
#include "client/ui/TranslateWindow.h"

#include "QtPrinters.h"
#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(TranslateWindowTest, ReplacesMarkedCaptionsOfTheWindowAndItsChildren) {
    TestFolders folders;
    QFile file(folders.path("lang.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The "de" in the header is the name passed to setLanguage below, so "~tab" becomes
    // "Vorschau".
    file.write(
        "parameter,de\r\n"
        "client_title_import,PDF-Dateien importieren\r\n"
        "client_header_recipient,Empfänger\r\n"
        "button,Übertragen\r\n"
        "tab,Vorschau\r\n"
        "menu,Datei\r\n"
        "action,Öffnen\r\n");
    // Closing writes out what QFile still buffers, so that load finds the whole table.
    file.close();
    ASSERT_TRUE(Localisation::load(file.fileName()));
    Localisation::setLanguage("de");

    QWidget window;
    window.setWindowTitle("~client_title_import");
    auto* group = new QGroupBox("~client_header_recipient", &window);
    // A grandchild of the window, reached only if the translation goes deeper than direct
    // children.
    auto* nestedLabel = new QLabel("~client_header_recipient", group);
    auto* plainLabel = new QLabel("Briefpapier", &window);
    auto* unknownLabel = new QLabel("~unknown", &window);
    auto* pushButton = new QPushButton("~button", &window);
    auto* checkBox = new QCheckBox("~button", &window);
    auto* radioButton = new QRadioButton("~button", &window);
    auto* toolButton = new QToolButton(&window);
    toolButton->setText("~button");
    auto* edit = new QLineEdit("~client_header_recipient", &window);
    auto* tabs = new QTabWidget(&window);
    // The tab widget holds this caption, not the page, so it is read back by index.
    tabs->addTab(new QWidget, "~tab");
    tabs->addTab(new QWidget, "Briefe");
    auto* menu = new QMenu("~menu", &window);
    auto* action = menu->addAction("~action");

    translateWindow(&window);

    EXPECT_EQ(window.windowTitle(), "PDF-Dateien importieren");
    EXPECT_EQ(group->title(), "Empfänger");
    EXPECT_EQ(nestedLabel->text(), "Empfänger");
    EXPECT_EQ(plainLabel->text(), "Briefpapier");
    EXPECT_EQ(unknownLabel->text(), "!unknown");
    EXPECT_EQ(pushButton->text(), "Übertragen");
    EXPECT_EQ(checkBox->text(), "Übertragen");
    EXPECT_EQ(radioButton->text(), "Übertragen");
    EXPECT_EQ(toolButton->text(), "Übertragen");
    EXPECT_EQ(edit->text(), "Empfänger");
    EXPECT_EQ(tabs->tabText(0), "Vorschau");
    EXPECT_EQ(tabs->tabText(1), "Briefe");
    EXPECT_EQ(menu->title(), "Datei");
    EXPECT_EQ(action->text(), "Öffnen");
}

}  // namespace
