#include "client/service/PasswordKeyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <qt6keychain/keychain.h>

namespace {

// Runs the job to its end on this thread. False when it cannot run here: a job
// delivers its result through the event loop of the application's thread.
bool runToEnd(QKeychain::Job& job) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread()) return false;
    job.setAutoDelete(false);
    // A plain-text file in place of a missing keyring is exactly what must not happen.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;  // a job may also finish within start()
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

}  // namespace

PasswordKeyring::PasswordKeyring(QString service) : service(std::move(service)) {}

PasswordKeyring::Entry PasswordKeyring::read(const QString& key) const {
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (!runToEnd(job)) return {};
    switch (job.error()) {
        case QKeychain::NoError: return {Status::Found, job.textData()};
        case QKeychain::EntryNotFound: return {Status::NotFound, QString()};
        default: return {};
    }
}

bool PasswordKeyring::write(const QString& key, const QString& password) const {
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(password);
    return runToEnd(job) && job.error() == QKeychain::NoError;
}

bool PasswordKeyring::remove(const QString& key) const {
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    return runToEnd(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
}
