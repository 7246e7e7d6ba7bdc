/*
 * Walks the object tree of a window and replaces marked captions by texts of the language table.
 * translateWindow() sets the locale and the title, then passes each descendant to
 * translateObject(), which picks the getter and setter by the object's type. The text overwrites
 * its key, so a caption once translated cannot be switched to another language by a second call.
 */
#include "client/ui/TranslateWindow.h"

#include "client/base/Localisation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>

namespace {

template <typename SetCaption>
void translateCaption(const QString& caption, SetCaption setCaption) {
    // "~client_button_cancel" is looked up as "client_button_cancel"; for a caption without the
    // mark the setter is not called at all.
    if (caption.startsWith(u'~')) setCaption(Localisation::text(caption.mid(1)));
}

void translateObject(QObject* object) {
    // The first cast that succeeds decides, and derived classes match too: a QCheckBox is handled
    // as a QAbstractButton.
    if (auto* label = qobject_cast<QLabel*>(object)) {
        translateCaption(label->text(), [label](const QString& text) { label->setText(text); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        translateCaption(button->text(), [button](const QString& text) { button->setText(text); });
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        translateCaption(group->title(), [group](const QString& text) { group->setTitle(text); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        // The content of a field is tested like a caption, so this must run before user data
        // beginning with "~" is filled in.
        translateCaption(edit->text(), [edit](const QString& text) { edit->setText(text); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(object)) {
        // A QTabWidget keeps its tab texts in its QTabBar child, which the walk reaches as well.
        for (int tab = 0; tab < tabs->count(); ++tab)
            translateCaption(tabs->tabText(tab), [tabs, tab](const QString& text) { tabs->setTabText(tab, text); });
    } else if (auto* box = qobject_cast<QComboBox*>(object)) {
        for (int item = 0; item < box->count(); ++item)
            translateCaption(box->itemText(item), [box, item](const QString& text) { box->setItemText(item, text); });
    } else if (auto* dates = qobject_cast<QDateEdit*>(object)) {
        dates->setDisplayFormat(Localisation::dateFormat());
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        // A QMenu's title is the text of its menu action, a child of the menu.
        translateCaption(action->text(), [action](const QString& text) { action->setText(text); });
    }
}

}  // namespace

void translateWindow(QWidget* window) {
    // Calendars, date fields and month names follow the program's language too.
    window->setLocale(QLocale(Localisation::language()));
    translateCaption(window->windowTitle(), [window](const QString& text) { window->setWindowTitle(text); });
    // findChildren searches all levels but leaves out the window itself, whose title is therefore
    // handled separately above.
    for (QObject* child : window->findChildren<QObject*>()) translateObject(child);
}
