/*
 * Finds the bytes for a requested installer or manifest name, and stores new signed pairs in the
 * updates folder. file() prefers the folder and otherwise asks builtIn(), which chooses a variant
 * by the version in the name. Built-in installers are rebuilt from the version on each request, so
 * an installer and its manifest agree although they are fetched separately. The signing key is
 * held by reference and has to outlive the object.
 */
#include "UpdateFiles.h"

#include "Digests.h"
#include "UpdateManifest.h"
#include "WholeFile.h"

#include <cctype>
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

// Versions have to be distinct, because builtIn() stops at the first entry with the requested one.
constexpr VariantEntry variants[] = {
    {UpdateVariant::Good, "good", 30009},         {UpdateVariant::BadSignature, "badsig", 39001},
    {UpdateVariant::CutShort, "short", 39002},    {UpdateVariant::Unsigned, "nosig", 39003},
    {UpdateVariant::Rollback, "rollback", 39004}, {UpdateVariant::OtherProvider, "otherprovider", 39005},
    {UpdateVariant::Older, "old", 30007},
};

constexpr std::string_view manifestSuffix = ".manifest";
constexpr std::string_view updateSuffix = ".upd";

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A directory can be opened as a stream on some platforms, so the file type is checked too.
    if (!std::filesystem::is_regular_file(path) || !file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

struct UpdateName {
    std::string providerId;
    int version = 0;
};

// The provider and version of a name "<provider id>_<version>.upd"; nothing for any other name.
std::optional<UpdateName> parseUpdateName(std::string_view name) {
    if (!name.ends_with(updateSuffix)) return std::nullopt;
    name.remove_suffix(updateSuffix.size());
    // The last underscore separates the parts, so a provider id may contain others:
    // "my_shop_30009.upd" gives "my_shop" and 30009.
    const size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos || underscore + 1 == name.size()) return std::nullopt;
    int version = 0;
    const char* first = name.data() + underscore + 1;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, version);
    // The number has to fill the rest of the name: "30009x" stops early, and a value too large for
    // int reports an error.
    if (error != std::errc() || end != last) return std::nullopt;
    return UpdateName{std::string(name.substr(0, underscore)), version};
}

// The id becomes part of a file name in place(), and this character set keeps path separators and
// dots out of it.
bool isProviderId(std::string_view id) {
    if (id.empty()) return false;
    for (const char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// The word in what is the only difference between the signed and the tampered script of a version.
// When run, the script appends a line such as "installed 30009" to the marker file.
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
    // The parameter of the same name has been moved from, so the member is named explicitly.
    std::filesystem::create_directories(this->folder);
}

std::string UpdateFiles::installerScript(int version) { return script(version, "installed"); }

std::optional<std::string> UpdateFiles::file(const std::string& name) const {
    const bool manifest = name.ends_with(manifestSuffix);
    const std::string updateName = manifest ? name.substr(0, name.size() - manifestSuffix.size()) : name;
    // The installer's presence decides for both names: a request for "acme_30009.upd.manifest"
    // looks for "acme_30009.upd". Once that exists, a missing manifest yields nothing instead of a
    // built-in one.
    if (std::filesystem::exists(std::filesystem::path(folder) / updateName))
        return readWhole(std::filesystem::path(folder) / name);
    return builtIn(updateName, manifest);
}

bool UpdateFiles::place(const std::string& providerId, int version, const std::string& installer) const {
    if (!isProviderId(providerId) || version <= 0) return false;
    const std::string path = folder + '/' + providerId + '_' + std::to_string(version) + std::string(updateSuffix);
    // The manifest goes first because file() looks for the installer: a new name does not become
    // visible before its manifest is there.
    writeWholeFile(path + std::string(manifestSuffix), signedUpdateManifest(key, providerId, version, installer), 0600);
    writeWholeFile(path, installer, 0600);
    return true;
}

std::optional<std::string> UpdateFiles::builtIn(const std::string& updateName, bool manifest) const {
    const std::optional<UpdateName> name = parseUpdateName(updateName);
    if (!name) return std::nullopt;
    const int version = name->version;
    // The installer as served, or the manifest as it was signed for the provider, version and installer given.
    const auto served = [&](const std::string& installer, const std::string& signedFor, int signedVersion,
                            const std::string& signedInstaller) {
        return manifest ? signedUpdateManifest(key, signedFor, signedVersion, signedInstaller) : installer;
    };
    for (const VariantEntry& entry : variants) {
        if (entry.version != version) continue;
        const std::string installer = installerScript(version);
        switch (entry.variant) {
            case UpdateVariant::Good:
            case UpdateVariant::Older: return served(installer, name->providerId, version, installer);
            case UpdateVariant::BadSignature: {
                // The installer was changed and its digest written into the manifest after the signing.
                const std::string tampered = script(version, "tampered");
                if (!manifest) return tampered;
                std::string text = signedUpdateManifest(key, name->providerId, version, installer);
                const std::string digest = sha256Hex(installer);
                // Both digests have the same length, so the manifest keeps its layout. It now
                // matches the tampered script, while the signature was made over the original
                // digest. The manifest has to contain the digest exactly as sha256Hex writes it,
                // otherwise replace() throws.
                return text.replace(text.find(digest), digest.size(), sha256Hex(tampered));
            }
            case UpdateVariant::CutShort:
                // Half is rounded down, so 401 bytes would be cut to 200; the manifest still
                // describes the whole script.
                return served(installer.substr(0, installer.size() / 2), name->providerId, version, installer);
            case UpdateVariant::Unsigned:
                if (manifest) return std::nullopt;
                return installer;
            case UpdateVariant::Rollback: {
                // A request for version 39004 gets the script and manifest of 30007. The two agree
                // with each other, and just the requested name claims the higher version.
                const int older = versionOf(UpdateVariant::Older);
                const std::string olderInstaller = installerScript(older);
                return served(olderInstaller, name->providerId, older, olderInstaller);
            }
            // For provider "acme" the manifest is signed for "not-acme"; version and installer are
            // the requested ones.
            case UpdateVariant::OtherProvider: return served(installer, "not-" + name->providerId, version, installer);
        }
    }
    // Reached when the name is well formed but its version belongs to no variant.
    return std::nullopt;
}
