#pragma once

#include <string>
#include <string_view>
#include <vector>

// One part of a multipart form as it arrived. A text part's value is already
// decoded from quoted-printable; a file part (one with a file name) keeps its bytes.
struct FormField {
    std::string name;
    std::string value;
    std::string fileName;
    std::string contentType;

    bool isFile() const { return !fileName.empty(); }
};

// The parts of one request in the order they arrived.
class FormFields {
public:
    void add(FormField field) { fields.push_back(std::move(field)); }
    const std::vector<FormField>& all() const { return fields; }

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The first part of that name; empty text when there is none.
    const std::string& value(std::string_view name) const;
    const FormField* find(std::string_view name) const;

private:
    std::vector<FormField> fields;
};

// Decodes quoted-printable text (soft line breaks, "=XX" escapes). The client
// sends every text part so; plain text without "=" passes unchanged, and an
// "=" that starts no valid escape is kept as it is.
std::string decodeQuotedPrintable(std::string_view text);
