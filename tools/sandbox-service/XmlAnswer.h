#pragma once

#include <string>
#include <utility>
#include <vector>

// An answer document of the service: a root element whose children are text
// elements, and at most one level of nested groups (the price list). Children
// keep the order they were first set in.
class XmlAnswer {
public:
    using Elements = std::vector<std::pair<std::string, std::string>>;

    explicit XmlAnswer(std::string rootName) : rootName(std::move(rootName)) {}

    // Sets a text child; setting it again replaces its text in place.
    void set(const std::string& name, const std::string& text);
    // Sets a child holding text elements of its own.
    void setGroup(const std::string& name, const Elements& children);

    // The document in UTF-8 with an XML declaration; texts are escaped.
    std::string toXml() const;

private:
    struct Child {
        std::string name;
        std::string text;
        Elements group;
        bool isGroup = false;
    };
    Child& child(const std::string& name);

    std::string rootName;
    std::vector<Child> children;
};
