#pragma once

#include "client/ui/CarriedResult.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <type_traits>

class QWidget;

// What work in the background reports and learns: called with the bytes moved
// so far and the bytes expected (0 while unknown), it moves the gauge, and it
// returns false once the user has pressed Cancel. It has the form of
// HttpClient::Progress, to be handed to a transfer, whose curl then ends the
// transfer with HttpErrorKind::Aborted. Safe from any thread.
using BackgroundProgress = std::function<bool(qint64 done, qint64 expected)>;

// Runs the work on a worker thread and returns its result once it has ended
// (an exception of the work is thrown again here), while the calling GUI
// thread goes on serving its event loop: timers fire, windows repaint, sockets
// are read. Meanwhile the window (not null) is disabled, and a progress dialog
// over it shows the text, a gauge that follows the progress the work reports
// and a Cancel button (object name "ProgressCancelButton"). The dialog is
// application-modal: the user can neither close the window nor start anything
// in another one (such as a second transfer on the same HTTP client) until the
// work has ended. Cancel only tells the work through its progress callback;
// the run still waits for the work to end. Hooks of the work that must touch
// windows go through callOnGuiThread (GuiThreadCall.h).
//
// It waits in a nested QEventLoop, so that callers keep their shape: a call
// that gives its result, after which the caller goes on as before on its own
// thread, with everything but the work itself (files, the register, windows)
// where it was. The price is reentrance: whatever a timer or a socket starts
// meanwhile runs inside this call; the modal dialog keeps the user's input
// away, and timers that could start such work must check first. When the
// application quits meanwhile (which ends every event loop), the work is
// cancelled and waited for before the run returns.
template <typename Work>
std::invoke_result_t<Work&, const BackgroundProgress&> runInBackground(QWidget* window, const QString& text, Work work);

// Runs the work on a worker thread and returns once it has ended, while the
// calling GUI thread goes on serving its event loop; shows nothing. For work
// that has a window of its own (the upload window), whose hooks reach the GUI
// thread through callOnGuiThread. An exception of the work must not leave it.
void runBesideEventLoop(const std::function<void()>& work);

// The core of runInBackground: the work without a result.
void runOnWorkerThread(QWidget* window, const QString& text,
                       const std::function<void(const BackgroundProgress&)>& work);

template <typename Work>
std::invoke_result_t<Work&, const BackgroundProgress&> runInBackground(QWidget* window, const QString& text,
                                                                       Work work) {
    CarriedResult<std::invoke_result_t<Work&, const BackgroundProgress&>> result;
    runOnWorkerThread(window, text,
                      [&](const BackgroundProgress& progress) { result.run([&] { return work(progress); }); });
    return result.take();
}
