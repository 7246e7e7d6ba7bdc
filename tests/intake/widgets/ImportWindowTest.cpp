/*
 * Drives the import window through its named child widgets and its own methods, on real files in a
 * test folder. The shared fixture writes the PDFs and the stored start folder, then opens the
 * window, so each test begins with the folder "letters" on its way into the list. Files move from
 * that list into the chosen list and, on continuing, into the intake folder, while notices and the
 * finished signal show what the user and the rest of the program learn. Folder contents arrive
 * with a delay, so tests wait for the expected names before they add or select by row.
 */
#include "client/intake/widgets/ImportWindow.h"

#include "common/ProfileFile.h"

#include "intake/ImportFixture.h"
#include "service/ScopedEnvironment.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// The import window opened on a folder with two PDF files beside another file,
// a second folder with one PDF file and a folder without any.
class ImportWindowTest : public ImportTest {
protected:
    // The member form is already constructed when this body runs, so the files and the stored path
    // have to be in place before showImport, which comes last for that reason.
    ImportWindowTest() {
        brief = write("letters/Brief.pdf", "%PDF-Brief");
        // The upper-case ending checks that the list matches PDF names regardless of case; the
        // differing contents let a test tell the two copies apart.
        brief2 = write("letters/BRIEF2.PDF", "%PDF-BRIEF2");
        write("letters/notes.txt", "text");
        // A folder whose name ends in .pdf: it must not turn up among the files, which the exact
        // name lists in the tests would reveal.
        QDir().mkpath(folders.path("letters/Archiv.pdf"));
        anlage = write("more/Anlage.pdf");
        write("nothing/notes.txt", "text");
        profile::writeString(layout.velmoraIni(), "popup_settings", "import_path", folders.path("letters/"));
        form.showImport();
    }

    // EXPECT_NE notes the missing name and carries on, because the ASSERT macros can't be used in
    // a function that returns a value.
    template <typename T>
    T* control(const char* name) {
        T* found = form.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The cast relies on the tree using a QFileSystemModel directly, without a proxy in between.
    // The list fills later, so callers follow this with waitUntilShown.
    void selectFolder(const QString& folder) {
        auto* tree = control<QTreeView>("ImportTreeView");
        tree->setCurrentIndex(static_cast<QFileSystemModel*>(tree->model())->index(folder));
    }

    // The names ImportListView shows, in its order.
    QStringList shownNames() {
        // Rows are counted below the view's root index, since the model's own top level is not the
        // folder on display.
        auto* list = control<QListView>("ImportListView");
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return names;
    }

    // QFileSystemModel reads folders in a background thread, so the event loop has to run until
    // the names match, order included. On a timeout the names actually shown are printed.
    void waitUntilShown(const QStringList& names) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames() == names; })) << shownNames().join(", ").toStdString();
    }

    // Adds the row to the selection without clearing what was selected before. Rows follow the
    // shown order, so in "letters" row 1 is BRIEF2.PDF.
    void selectShown(int row) {
        auto* list = control<QListView>("ImportListView");
        list->selectionModel()->select(list->model()->index(row, 0, list->rootIndex()), QItemSelectionModel::Select);
    }

    // Compares the full paths kept under Qt::UserRole, not the text displayed for the entries.
    QStringList chosenFiles() {
        auto* box = control<QListWidget>("FilesToImportListBox");
        QStringList files;
        for (int row = 0; row < box->count(); ++row) files << box->item(row)->data(Qt::UserRole).toString();
        return files;
    }

    // Gives -1 both for no selection and for several selected rows, so a row number also proves
    // that exactly one entry is selected.
    int selectedChosenRow() {
        auto* box = control<QListWidget>("FilesToImportListBox");
        const QList<QListWidgetItem*> selected = box->selectedItems();
        return selected.size() == 1 ? box->row(selected.first()) : -1;
    }

    bool enabled(const char* buttonName) { return control<QPushButton>(buttonName)->isEnabled(); }

    ImportWindow form{layout, nullptr};
    QString brief, brief2, anlage;
};

TEST_F(ImportWindowTest, ShowsThePdfFilesOfTheLastImportFolderOnlyAndAddsWhileThereAreAny) {
    EXPECT_EQ(form.windowTitle(), Localisation::text("client_title_import"));
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    // The add buttons depend on files being shown, not on one being selected: nothing is selected
    // yet.
    EXPECT_TRUE(enabled("AddSelectedButton"));
    EXPECT_TRUE(enabled("AddAllButton"));
    EXPECT_FALSE(enabled("RemoveSelectedButton"));
    EXPECT_FALSE(enabled("RemoveAllButton"));

    selectFolder(folders.path("nothing"));
    waitUntilShown({});
    EXPECT_FALSE(enabled("AddSelectedButton"));
    EXPECT_FALSE(enabled("AddAllButton"));
    // Called directly, because a click on the disabled button would do nothing; the method itself
    // must answer an empty selection with a notice.
    form.addSelected();
    EXPECT_EQ(notices, QStringList{Localisation::text("client_error_select_letter")});
    EXPECT_EQ(chosenFiles(), QStringList());
}

TEST_F(ImportWindowTest, AddingTheSameFileTwiceKeepsOneEntry) {
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    selectShown(1);
    form.addSelected();
    form.addSelected();
    EXPECT_EQ(chosenFiles(), QStringList{brief2});
    EXPECT_TRUE(enabled("RemoveAllButton"));

    // BRIEF2.PDF is already chosen, so only Brief.pdf is appended. The result keeps the order of
    // adding, not that of the list, and the duplicate raises no notice.
    form.addAll();
    EXPECT_EQ(chosenFiles(), QStringList({brief2, brief}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ImportWindowTest, RemovingSelectsTheEntryThatTookItsPlaceOrTheNewLastOne) {
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    form.addAll();
    selectFolder(folders.path("more"));
    waitUntilShown({"Anlage.pdf"});
    form.addAll();
    ASSERT_EQ(chosenFiles(), QStringList({brief, brief2, anlage}));
    auto* box = control<QListWidget>("FilesToImportListBox");

    // The only row set by hand before the three removals; the later ones work on the selection the
    // window makes itself. Removing row 1 of three moves Anlage.pdf up to row 1; removing that
    // one, now the last, leaves row 0.
    box->setCurrentRow(1);
    EXPECT_TRUE(enabled("RemoveSelectedButton"));
    form.removeSelected();
    EXPECT_EQ(chosenFiles(), QStringList({brief, anlage}));
    EXPECT_EQ(selectedChosenRow(), 1);

    form.removeSelected();
    EXPECT_EQ(chosenFiles(), QStringList{brief});
    EXPECT_EQ(selectedChosenRow(), 0);

    form.removeSelected();
    EXPECT_EQ(chosenFiles(), QStringList());
    EXPECT_FALSE(enabled("RemoveSelectedButton"));
    EXPECT_FALSE(enabled("RemoveAllButton"));

    // The list still shows "more", so this adds Anlage.pdf alone.
    form.addAll();
    box->setCurrentRow(0);
    form.removeAll();
    EXPECT_EQ(chosenFiles(), QStringList());
    EXPECT_FALSE(enabled("RemoveSelectedButton"));
    EXPECT_FALSE(enabled("RemoveAllButton"));
}

TEST_F(ImportWindowTest, ContinueCopiesTheChosenFilesIntoTheIntakeFolderAndHandsOver) {
    QSignalSpy finished(&form, &ImportWindow::importFinished);
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    form.addAll();
    ASSERT_TRUE(form.isVisible());

    // Clicks the real button to cover its connection as well; the tests below call continueImport
    // directly. The click returns after the import has run, so the results can be checked at once.
    control<QPushButton>("bsSkinButton4")->click();

    EXPECT_EQ(read(layout.intakePdfFolder + "Brief.pdf"), "%PDF-Brief");
    EXPECT_EQ(read(layout.intakePdfFolder + "BRIEF2.PDF"), "%PDF-BRIEF2");
    EXPECT_EQ(chosenFiles(), QStringList());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(profile::readString(layout.velmoraIni(), "popup_settings", "import_path"), folders.path("letters/"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ImportWindowTest, ContinueSkipsAChosenFileThatVanished) {
    QSignalSpy finished(&form, &ImportWindow::importFinished);
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    form.addAll();
    // The file disappears after it was chosen, so its entry is still in the list when the import
    // starts. The other file must be copied and the import must finish without a notice.
    QFile::remove(brief);

    form.continueImport();

    EXPECT_EQ(QDir(layout.intakePdfFolder).entryList(QDir::Files), QStringList{"BRIEF2.PDF"});
    EXPECT_EQ(chosenFiles(), QStringList());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ImportWindowTest, ContinueWithoutChosenFilesAsksForThem) {
    QSignalSpy finished(&form, &ImportWindow::importFinished);

    form.continueImport();

    EXPECT_EQ(notices, QStringList{Localisation::text("client_error_import_add_1") + '\n' +
                                   Localisation::text("client_error_import_add_2")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(finished.count(), 0);
    // With nothing to import, not even the intake folder may be created.
    EXPECT_FALSE(QFileInfo::exists(layout.intakePdfFolder));
}

// A home with documents and a configured hot folder: the window offers
// these places, starts at home and never shows the file system above it.
TEST_F(ImportWindowTest, StartsAtHomeAmongTheDesktopsPlacesWithLabelledPanes) {
    const QString home = folders.path("home");
    write("home/Dokumente/Rechnung.pdf");
    write("home/Briefe/Eingang.pdf");
    QDir().mkpath(home + "/Schreibtisch");
    write("home/.config/user-dirs.dirs",
          "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // Both variables are set before the window is built and, being declared earlier, outlive it.
    // The second leads to the user-dirs.dirs written above, whose $HOME entries resolve to this
    // home.
    const ScopedEnvironment homeFolder("HOME", qPrintable(home));
    const ScopedEnvironment configFolder("XDG_CONFIG_HOME", qPrintable(home + "/.config"));
    // Replaces the "letters" path stored by the fixture, which would otherwise be the start
    // folder.
    profile::writeString(layout.velmoraIni(), "popup_settings", "import_path", QString());
    // A Windows-style setting: %USERPROFILE% has to become the home folder and the backslash a
    // slash, giving home + "/Briefe" as the fourth place below.
    profile::writeString(layout.velmoraIni(), "assure", "hotfolderpath", "%USERPROFILE%\\Briefe");

    ImportWindow window(layout, nullptr);
    window.showImport();
    auto* places = window.findChild<QListWidget*>("ImportPlacesList");
    auto* tree = window.findChild<QTreeView*>("ImportTreeView");
    ASSERT_TRUE(places && tree);
    QStringList placeFolders;
    for (int row = 0; row < places->count(); ++row) placeFolders << places->item(row)->data(Qt::UserRole).toString();
    EXPECT_EQ(placeFolders, (QStringList{home, home + "/Dokumente", home + "/Schreibtisch", home + "/Briefe"}));
    EXPECT_EQ(places->currentRow(), 0);
    EXPECT_EQ(static_cast<QFileSystemModel*>(tree->model())->filePath(tree->rootIndex()), home);

    // Same reading as shownNames, which looks at the fixture's form and not at this second window.
    const auto shown = [&window] {
        auto* list = window.findChild<QListView*>("ImportListView");
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return names;
    };
    // The empty desktop folder comes last, after one that showed a file, so its list has to be
    // emptied to pass.
    const struct {
        int place;
        QStringList files;
    } cases[] = {{1, {"Rechnung.pdf"}}, {3, {"Eingang.pdf"}}, {2, {}}};
    for (const auto& c : cases) {
        places->setCurrentRow(c.place);
        // setCurrentRow does not emit itemClicked, so the signal a user's click would send is
        // emitted by hand.
        emit places->itemClicked(places->item(c.place));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == c.files; })) << shown().join(", ").toStdString();
        EXPECT_EQ(static_cast<QFileSystemModel*>(tree->model())->filePath(tree->rootIndex()), placeFolders[c.place]);
    }

    // Every pane has a caption that leads the keyboard to it.
    for (const char* pane : {"ImportPlacesList", "ImportTreeView", "ImportListView", "FilesToImportListBox"}) {
        bool labelled = false;
        for (const QLabel* label : window.findChildren<QLabel*>())
            labelled |= label->buddy() == window.findChild<QWidget*>(pane) && !label->text().isEmpty() &&
                        !label->text().startsWith('~');
        EXPECT_TRUE(labelled) << pane;
    }
}

// The standard file dialog, opened on the folder shown and filtered to PDF
// files, adds what is chosen in it.
TEST_F(ImportWindowTest, TheFileDialogAddsTheChosenFiles) {
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    QString filter;
    QString startFolder;
    // Queued before the click, because the click does not return until the dialog is closed; the
    // timer fires inside the dialog's own event loop. Filter and start folder are noted before the
    // directory is changed.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            filter = dialog->selectedNameFilter();
            startFolder = dialog->directory().absolutePath();
            dialog->setDirectory(folders.path("more"));
            dialog->selectFile(anlage);
            // accept is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    control<QPushButton>("ChooseFilesButton")->click();
    EXPECT_TRUE(filter.contains("*.pdf")) << filter.toStdString();
    EXPECT_EQ(startFolder, QDir::cleanPath(folders.path("letters")));
    EXPECT_EQ(chosenFiles(), QStringList{anlage});
}

// Closed with files chosen, the window keeps them; with none it closes.
TEST_F(ImportWindowTest, ClosingKeepsTheChosenFiles) {
    waitUntilShown({"Brief.pdf", "BRIEF2.PDF"});
    form.addAll();
    // close() returns false because the window refuses the close event, yet it must be hidden all
    // the same, with its entries kept for the next showImport.
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(chosenFiles(), (QStringList{brief, brief2}));
    form.showImport();
    form.removeAll();
    EXPECT_TRUE(form.close());
}

}  // namespace
