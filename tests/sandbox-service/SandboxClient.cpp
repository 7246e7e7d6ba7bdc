/*
 * Sends HTTPS requests to the sandbox with libcurl and reads its XML answers. Each request
 * function makes a handle of its own, sets its body on it and passes it to perform, which adds the
 * common options, runs the transfer and returns error, status and body together. Nothing is thrown
 * on failure; callers look at the error. Form, header list and body must live until perform
 * returns, because curl only keeps pointers to them.
 */
#include "SandboxClient.h"

#include <QXmlStreamReader>

#include <memory>

namespace {

// curl calls this once for each piece of the body, and the data has no closing zero. Returning
// anything but the full length would make curl abort the transfer.
size_t appendToString(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Runs the prepared request on the handle and collects the answer.
HttpAnswer perform(CURL* curl, const QString& url, const QString& caFile, long timeoutMs) {
    HttpAnswer answer;
    const std::string address = url.toStdString();
    const std::string ca = caFile.toStdString();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // Without a file curl keeps its own default certificates.
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // The star excludes all hosts from proxying, so proxy variables in the environment have no
    // effect.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // the client takes compressed answers
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    // When no answer arrived, the error tells why and the status stays 0.
    answer.error = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

using CurlHandle = std::unique_ptr<CURL, void (*)(CURL*)>;

CurlHandle newHandle() { return CurlHandle(curl_easy_init(), curl_easy_cleanup); }

}  // namespace

HttpAnswer postForm(const QString& url, const QString& caFile, const std::vector<FormPart>& parts, long timeoutMs) {
    const CurlHandle curl = newHandle();
    // Declared after the handle and so freed before it, in both cases after the transfer.
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> form(curl_mime_init(curl.get()), curl_mime_free);
    for (const FormPart& part : parts) {
        curl_mimepart* mimePart = curl_mime_addpart(form.get());
        curl_mime_name(mimePart, part.name.c_str());
        // The size is passed along, so values with zero bytes, such as file contents, arrive
        // whole.
        curl_mime_data(mimePart, part.value.data(), part.value.size());
        // The file name decides the kind of part: without one it is a text field in
        // quoted-printable, where "ß" travels as "=C3=9F"; with one the bytes go unchanged.
        if (part.fileName.empty()) {
            curl_mime_type(mimePart, "text/plain; charset=UTF-8");
            curl_mime_encoder(mimePart, "quoted-printable");
        } else {
            curl_mime_filename(mimePart, part.fileName.c_str());
            curl_mime_type(mimePart, "multipart/form-data; charset=UTF-8");
            curl_mime_encoder(mimePart, "binary");
        }
    }
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form.get());
    return perform(curl.get(), url, caFile, timeoutMs);
}

HttpAnswer postFields(const QString& url, const QString& caFile,
                      const std::vector<std::pair<std::string, std::string>>& fields,
                      const std::vector<std::string>& headers) {
    const CurlHandle curl = newHandle();
    std::string body;
    for (const auto& [name, value] : fields) {
        char* escaped = curl_easy_escape(curl.get(), value.data(), int(value.size()));
        // Only the values are escaped; names go out as given. The fields a = "x y" and b = "1&2"
        // become "a=x%20y&b=1%262".
        body += (body.empty() ? "" : "&") + name + '=' + escaped;
        curl_free(escaped);
    }
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(nullptr, curl_slist_free_all);
    // curl_slist_append returns the head of the list, so ownership is released for the call and
    // taken back with its result. Without headers the pointer stays null.
    for (const std::string& header : headers) headerList.reset(curl_slist_append(headerList.release(), header.c_str()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    // curl does not copy this text, so body must stay unchanged until perform is done.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    return perform(curl.get(), url, caFile, 30000);
}

HttpAnswer getUrl(const QString& url, const QString& caFile) {
    const CurlHandle curl = newHandle();
    return perform(curl.get(), url, caFile, 30000);
}

// Collects the children of the root element by name. When a name occurs twice the later one wins,
// and text of deeper elements is joined into that of the child around them.
std::optional<QMap<QString, QString>> answerElements(const std::string& body) {
    QMap<QString, QString> elements;
    QXmlStreamReader xml(QByteArray::fromStdString(body));
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // The depth grows only on start elements. In "<a><b>1</b></a>" a brings it to 1 and b to
        // 2, so b is stored with "1".
        if (xml.isStartElement() && ++depth == 2) {
            elements.insert(xml.name().toString(), xml.readElementText(QXmlStreamReader::IncludeChildElements));
            // readElementText has already consumed the end tag, so the branch below will not see
            // it and the depth is taken back here.
            --depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // Checked after the loop, so an answer that breaks off gives no elements at all, not even
    // those read before the error. An empty body counts as such an error too.
    if (xml.hasError()) return std::nullopt;
    return elements;
}
