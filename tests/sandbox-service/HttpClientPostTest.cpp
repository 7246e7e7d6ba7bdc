// The client's own HTTP client posting request envelopes to the sandbox
// service: text parts quoted-printable (UTF-8 where declared), the letter as a
// binary file part.
#include "client/service/HttpClient.h"
#include "client/service/ServiceSettingsValues.h"

#include "QtPrinters.h"
#include "SandboxProcess.h"
#include "support/SimplePdfWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString backendPath = QStringLiteral("/client-software/backend");

// The fields that both kinds of request share; the upload adds its own. Only the password is
// declared as UTF-8 text, while the user name keeps the default kind even when it contains an
// umlaut.
QList<FormField> envelope(int action, const QByteArray& user, const QByteArray& password) {
    return {{"action", QByteArray::number(action)},
            {"providerid", "velmora"},
            {"os", "windows"},
            {"clientversion", "30008"},
            {"username", user},
            {"password", password, FormField::Kind::Utf8Text}};
}

// Takes the first element of that name and expects plain text without nested elements. A missing
// element gives an empty result, so the tests cannot tell it from an empty one.
QString element(const QByteArray& answer, const QString& name) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(name)).match(QString::fromUtf8(answer));
    return match.captured(1);
}

class HttpClientPostTest : public ::testing::Test {
protected:
    // Declared before the sandbox so that the folder is removed only after the sandbox object is
    // gone.
    QTemporaryDir folder;
    std::unique_ptr<SandboxProcess> sandbox;
    HttpClient http;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Each account is given as user, password and fund; the last number comes back in the
        // answer's fund element.
        sandbox = std::make_unique<SandboxProcess>(folder.filePath("data"),
                                                   QStringList{"demo:geheim:10000", "jörg:päßwort:500"});
        ASSERT_TRUE(sandbox->isReady()) << sandbox->output().toStdString();
        http.setCaBundle(sandbox->caCertificate());
    }
};

TEST_F(HttpClientPostTest, SettingsExchangeWithAsciiAndUtf8Credentials) {
    const struct {
        const char* name;
        QByteArray user, password;
        QString status, fund;
    } cases[] = {
        {"ASCII", "demo", "geheim", "1", "10000"},
        {"UTF-8 password", "jörg", "päßwort", "1", "500"},
        {"wrong password", "demo", "falsch", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = http.post(sandbox->url(backendPath), envelope(0, c.user, c.password));
        // A wrong password is still a successful transfer. The refusal stands in the answer, as
        // status 0 without a fund.
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(element(result.body, "status"), c.status) << result.body.toStdString();
        EXPECT_EQ(element(result.body, "fund"), c.fund);
    }
}

TEST_F(HttpClientPostTest, UploadCarriesTheLetterAsABinaryFilePart) {
    SimplePdfWriter writer;
    // Two pages are added, which agrees with the page count sent below.
    writer.addPage();
    writer.addText(25, 55, "Erika Müller");
    writer.addPage();
    const QByteArray pdf = writer.toBytes();
    // The checksum is taken over the bytes that are sent and goes out twice, with the file part
    // and as a field of its own.
    const QByteArray md5 = QCryptographicHash::hash(pdf, QCryptographicHash::Md5).toHex().toUpper();
    // Built from a fixed text, so the id is the same in every run.
    const QByteArray uniqueId = QCryptographicHash::hash("velmorademo1", QCryptographicHash::Md5).toHex().toUpper();

    QList<FormField> fields = envelope(1, "demo", "geheim");
    // Index 1 puts the id directly behind the action, ahead of the other shared fields.
    fields.insert(1, {"uniqueid", uniqueId});
    fields += QList<FormField>{{"data", pdf, FormField::Kind::File, md5},
                               {"md5hash", md5},
                               {"recipient", "Erika Müller * Heidestraße 17 * 51147 Köln", FormField::Kind::Utf8Text},
                               {"pages", "2"},
                               {"region", "0"},
                               {"color", "0"},
                               {"duplex", "0"},
                               {"c4envelope", "0"},
                               {"certifiedmail", "0"},
                               {"paymentform", "0"}};
    const HttpResult result = http.post(sandbox->url(backendPath), fields);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The transfer alone proves little; this element is the service's own confirmation that it
    // took the letter.
    EXPECT_EQ(element(result.body, "received"), "1") << result.body.toStdString();
}

}  // namespace
