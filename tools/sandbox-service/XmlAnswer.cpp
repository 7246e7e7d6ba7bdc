/*
 * Collects named children in a list and turns them into XML text on request. Both setters go
 * through one lookup by name, so a repeated name changes the existing child and keeps its
 * position. Texts are escaped only on output; element names are written as they are.
 */
#include "XmlAnswer.h"

namespace {

// Works character by character, so the ampersand of an inserted entity is not escaped again: "a<b"
// becomes "a&lt;b".
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void appendElement(std::string& xml, const std::string& indent, const std::string& name, const std::string& text) {
    xml += indent + '<' + name + '>' + escaped(text) + "</" + name + ">\n";
}

}  // namespace

// The reference points into the vector and holds only until the next child is added.
XmlAnswer::Child& XmlAnswer::child(const std::string& name) {
    for (Child& existing : children)
        if (existing.name == name) return existing;
    children.push_back({name, {}, {}, false});
    return children.back();
}

void XmlAnswer::set(const std::string& name, const std::string& text) {
    Child& element = child(name);
    element.text = text;
    // The flag alone decides what toXml() writes, so a group set earlier under this name is no
    // longer shown.
    element.isGroup = false;
}

void XmlAnswer::setGroup(const std::string& name, const Elements& group) {
    Child& element = child(name);
    element.group = group;
    element.isGroup = true;
}

std::string XmlAnswer::toXml() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootName + ">\n";
    for (const Child& element : children) {
        if (!element.isGroup) {
            appendElement(xml, "  ", element.name, element.text);
            continue;
        }
        xml += "  <" + element.name + ">\n";
        for (const auto& [name, text] : element.group) appendElement(xml, "    ", name, text);
        xml += "  </" + element.name + ">\n";
    }
    return xml + "</" + rootName + ">\n";
}
