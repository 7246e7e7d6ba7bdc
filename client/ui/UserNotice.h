#pragma once

#include <QString>

#include <functional>

// The user notice: a modal information box with one OK button, shown on the
// main thread and recorded in the debug log. Workers hand their texts to the
// main thread instead of calling this.
void showUserNotice(const QString& message);

// The notice after a failed letter-splitting run.
void showProcessingErrorNotice();

// Where notices go instead of a message box: the headless front end prints them,
// tests collect them. The sink receives the text with real line breaks.
// An empty function restores the message box.
void setUserNoticeSink(std::function<void(const QString&)> sink);
