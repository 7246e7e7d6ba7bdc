#pragma once

class QWidget;

// Replaces every caption of the window that begins with "~" by the text of the
// key after the "~": the window title and, in creation order, the texts of its
// labels, buttons (push, check, radio, tool), group boxes, line edits, tabs,
// combo box items, actions and menus; gives the window the locale of the
// program's language (calendars, month and day names) and its date fields the
// language's date format. Called once when a window is created.
void translateWindow(QWidget* window);
