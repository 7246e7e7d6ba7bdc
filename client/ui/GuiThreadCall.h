#pragma once

#include "client/ui/CarriedResult.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <type_traits>

// Calls the function on the GUI thread (the application object's) and returns
// its result: at once when called there, else as a blocking queued call that
// waits until the GUI thread's event loop has run it. For the hooks of work on
// a worker thread that must touch windows (notices, questions). The GUI thread
// must keep its event loop running meanwhile, as runInBackground does; a GUI
// thread that waits for the caller without one would never run the call. An
// exception of the function is thrown again on the calling thread.
template <typename Function>
std::invoke_result_t<Function&> callOnGuiThread(Function function) {
    QCoreApplication* application = QCoreApplication::instance();
    if (QThread::currentThread() == application->thread()) return function();
    CarriedResult<std::invoke_result_t<Function&>> result;
    QMetaObject::invokeMethod(
        application, [&] { result.run(function); }, Qt::BlockingQueuedConnection);
    return result.take();
}
