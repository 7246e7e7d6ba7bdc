#include "UpdateFiles.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct VariantEntry {
    UpdateVariant variant;
    std::string_view name;
    int version;
};

constexpr VariantEntry variants[] = {
    {UpdateVariant::Good, "good", 30009},
    {UpdateVariant::BadSignature, "badsig", 39001},
    {UpdateVariant::CutShort, "short", 39002},
    {UpdateVariant::Unsigned, "nosig", 39003},
};

constexpr std::string_view signatureSuffix = ".sig";
constexpr std::string_view updateSuffix = ".upd";

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path) || !file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The version of a name "<anything>_<version>.upd"; nothing for any other name.
std::optional<int> versionOfName(std::string_view name) {
    if (!name.ends_with(updateSuffix)) return std::nullopt;
    name.remove_suffix(updateSuffix.size());
    const size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos || underscore + 1 == name.size()) return std::nullopt;
    int version = 0;
    const char* first = name.data() + underscore + 1;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, version);
    if (error != std::errc() || end != last) return std::nullopt;
    return version;
}

std::string script(int version, std::string_view what) {
    return "#!/bin/sh\n"
           "# Velmora sandbox update " +
           std::to_string(version) +
           ": stands in for the installer of a new client version and only notes that it ran.\n"
           "marker=\"${VELMORA_SANDBOX_UPDATE_MARKER:-${TMPDIR:-/tmp}/velmora-sandbox-update.txt}\"\n"
           "printf '%s\\n' '" +
           std::string(what) + " " + std::to_string(version) + "' >> \"$marker\"\n";
}

}  // namespace

std::optional<UpdateVariant> updateVariantNamed(std::string_view name) {
    for (const VariantEntry& entry : variants)
        if (entry.name == name) return entry.variant;
    return std::nullopt;
}

int versionOf(UpdateVariant variant) {
    for (const VariantEntry& entry : variants)
        if (entry.variant == variant) return entry.version;
    return 0;
}

UpdateFiles::UpdateFiles(std::string folder, const UpdateSigningKey& key) : folder(std::move(folder)), key(key) {
    std::filesystem::create_directories(this->folder);
}

std::string UpdateFiles::installerScript(int version) { return script(version, "installed"); }

std::optional<std::string> UpdateFiles::file(const std::string& name) const {
    const bool signature = name.ends_with(signatureSuffix);
    const std::string updateName = signature ? name.substr(0, name.size() - signatureSuffix.size()) : name;
    const std::optional<std::string> update = readWhole(std::filesystem::path(folder) / updateName);
    if (!update) return builtIn(updateName, signature);
    if (!signature) return update;
    if (std::optional<std::string> stored = readWhole(std::filesystem::path(folder) / name)) return stored;
    return key.sign(*update);
}

std::optional<std::string> UpdateFiles::builtIn(const std::string& updateName, bool signature) const {
    const std::optional<int> version = versionOfName(updateName);
    if (!version) return std::nullopt;
    for (const VariantEntry& entry : variants) {
        if (entry.version != *version) continue;
        const std::string installer = installerScript(*version);
        switch (entry.variant) {
            case UpdateVariant::Good: return signature ? key.sign(installer) : installer;
            case UpdateVariant::BadSignature: return signature ? key.sign(installer) : script(*version, "tampered");
            case UpdateVariant::CutShort:
                return signature ? key.sign(installer) : installer.substr(0, installer.size() / 2);
            case UpdateVariant::Unsigned:
                if (signature) return std::nullopt;
                return installer;
        }
    }
    return std::nullopt;
}
