#pragma once

// Letters in a real main.db, priced by the register from the sandbox's price
// list, composed by the real composer and sent to the sandbox service on
// loopback.
#include "client/archive/UploadCopies.h"
#include "client/base/Localisation.h"
#include "client/register/RegisterModel.h"
#include "client/register/RegisterTransfer.h"
#include "client/service/SettingsExchange.h"
#include "client/service/Upload.h"

#include "NoticePrinter.h"
#include "ProcessTestSupport.h"
#include "QtPrinters.h"
#include "SandboxDatabase.h"
#include "SandboxProcess.h"
#include "TestFolders.h"
#include "store/CurrentDatabase.h"
#include "store/LogCapture.h"
#include "store/StoredMailings.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

// A letter as the intake would have stored it.
struct Letter {
    QString recipient;  // lines separated by "\n"
    int pages = 1;
    MailingOptions options = {1, 0, 0, 0, 0, 0};
    QString costCentre = {};      // empty: none
    QDate processingDate = {};    // null: as soon as possible
    int attachmentBlankPage = 0;  // position of an active blank page after an attachment; 0: none
};

class UploadFixture : public ::testing::Test {
protected:
    static constexpr double startingFund = 100000;

    void SetUp() override {
        ASSERT_TRUE(Localisation::load(VELMORA_SOURCE_DIR "/res/lang.csv"));
        Localisation::setLanguage("de");
        sandbox = std::make_unique<SandboxProcess>(folders.path("sandbox"), QStringList{"demo:geheim:100000"});
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        http.setCaBundle(sandbox->caCertificate());
        provider.providerId = "sandbox";
        provider.backendUrl = sandbox->url("/client-software/backend");
        // The price list of the sandbox, as the client holds it after its start.
        FolderLayout layout;
        layout.appDataFolder = folders.path("appdata") + '/';
        ASSERT_EQ(SettingsExchange(http, provider, layout, values, {}).request(login).outcome,
                  SettingsExchangeResult::Outcome::Processed);
        QDir().mkpath(folders.path("tmp"));
        environment = {folders.path("media") + '/',   "sandbox",     "Velmora", folders.path("tmp"),
                       folders.path("appdata") + '/', "/usr/bin/gs", {}};
    }

    // Stores the letter, checked, and returns its id.
    qint64 addLetter(const Letter& letter) {
        const qint64 id = ++lastId;
        storeMailing(db, {id, letter.pages, letterPdf(letter.recipient, letter.pages), letter.options});
        db.addIntegerParameter(":Id", id);
        db.addTextParameter(":Recipient", letter.recipient);
        db.execute("UPDATE Mailings SET Recipient = :Recipient WHERE Id = :Id");
        db.addIntegerParameter(":Id", id);
        db.addTextParameter(":Added", QStringLiteral("2024-03-05 14:07:%1.123").arg(id % 60, 2, 10, QChar('0')));
        letter.costCentre.isEmpty() ? db.addNullParameter(":CostCentre")
                                    : db.addTextParameter(":CostCentre", letter.costCentre);
        letter.processingDate.isNull() ? db.addNullParameter(":Process")
                                       : db.addTextParameter(":Process", letter.processingDate.toString(Qt::ISODate));
        db.execute(
            "UPDATE Mailings SET Selected = 1, AddDateTime = :Added, CostCentre = :CostCentre, "
            "ProcessDateTime = :Process WHERE Id = :Id");
        if (letter.attachmentBlankPage) storePlaceholder(db, id, letter.attachmentBlankPage, 1, 1);
        return id;
    }

    std::unique_ptr<RegisterModel> registerPage(RegisterPage page) {
        auto model = std::make_unique<RegisterModel>();
        model->load(db, {page, {}}, values);
        return model;
    }

    // The checked rows of the ready-to-send page, as the transfer button takes them.
    QList<UploadMailing> checkedMailings() {
        QList<UploadMailing> mailings;
        for (const RegisterRow& row : registerPage(RegisterPage::ReadyToSend)->checkedRows())
            mailings << uploadMailingOf(row);
        return mailings;
    }

    // The upload version as the transfer composes it; copies are counted, not made.
    UploadHooks hooks() {
        UploadHooks hooks;
        hooks.compose = [this](const UploadMailing& mailing) {
            UploadDocument document = composeForUpload(db, mailing, environment, ArchiveSettings());
            document.keepCopies = [this, id = mailing.id] { events << QStringLiteral("copies %1").arg(id); };
            return document;
        };
        hooks.mailingSent = [this](const UploadMailing& mailing) {
            events << QStringLiteral("sent %1").arg(mailing.id);
            if (afterSent) afterSent(mailing.id);
        };
        hooks.letterBegins = [this](int number, int total) {
            events << QStringLiteral("letter %1 of %2").arg(number).arg(total);
        };
        return hooks;
    }

    void control(const QString& path, const std::vector<std::pair<std::string, std::string>>& fields) {
        const HttpAnswer answer = sandbox->control(path, fields);
        ASSERT_EQ(answer.status, 200) << answer.body;
    }

    // A fault on the next `count` upload requests of demo.
    void fault(const std::string& kind, const std::string& value, int count, const std::string& action = "1") {
        std::vector<std::pair<std::string, std::string>> fields = {
            {"account", "demo"}, {"kind", kind}, {"action", action}, {"count", std::to_string(count)}};
        if (!value.empty() || kind == "received") fields.emplace_back("value", value);
        control("/sandbox/fault", fields);
    }

    QStringList sandboxRows(const QString& sql) { return queryRows(sandbox->database(), sql.toUtf8().constData()); }
    double fund() { return sandboxRows("SELECT Fund FROM Accounts WHERE Name = 'demo'").value(0).toDouble(); }
    // The charges of the orders not cancelled, in euro cents.
    double charges() {
        return sandboxRows("SELECT TOTAL(Charge) FROM Orders WHERE CanceledAt IS NULL").value(0).toDouble();
    }
    // How many orders the sandbox holds for the recipient text.
    int ordersFor(const QString& recipientText) {
        return int(sandboxRows("SELECT Recipient FROM Orders").count(recipientText));
    }
    bool isSent(qint64 id) {
        db.addIntegerParameter(":Id", id);
        return db.queryValue("SELECT COUNT(*) FROM Mailings WHERE Id = :Id AND SentDateTime IS NOT NULL") == 1;
    }

    TestFolders folders;
    LogCapture logs{folders.path("appdata")};
    Database db = openCurrentDatabase(folders.path("main.db"), folders.path("Velmora.ini"));
    std::unique_ptr<SandboxProcess> sandbox;
    HttpClient http;
    ProviderConfig provider;
    ServiceSettingsValues values;
    CompositionEnvironment environment;
    LoginData login{"demo", "geheim"};
    QStringList events;
    std::function<void(qint64 id)> afterSent;
    qint64 lastId = 0;
};

inline ServiceNotice keyedNotice(const char* key) { return {key, Localisation::text(key)}; }
inline const ServiceNotice successNotice{QString(), QStringLiteral("Ihre Aufträge wurden erfolgreich übertragen.")};
