#pragma once

#include "UpdateSigningKey.h"

#include <optional>
#include <string>
#include <string_view>

// The kinds of built-in update the sandbox serves, each under a version number
// of its own, so that a client's settings answer can announce one of them.
enum class UpdateVariant {
    Good,          // version 30009: an installer with its valid signature
    BadSignature,  // version 39001: the installer changed after it was signed
    CutShort,      // version 39002: the first half of the installer, with the signature of the whole
    Unsigned,      // version 39003: the installer without a signature (404)
};

// The variant by its control name: good, badsig, short, nosig.
std::optional<UpdateVariant> updateVariantNamed(std::string_view name);
int versionOf(UpdateVariant variant);

// The files below /client-software/autoupdates/. NAME is an update and
// NAME.sig its detached signature (UpdateSigningKey::sign). A file NAME in the
// updates folder is served as it is, with the signature NAME.sig from the
// folder when there is one, else signed as served. Without a file, a name
// ending in "_<version>.upd" of a built-in variant gets that variant: a small
// shell script standing in for the installer, which appends a line to the
// file named by VELMORA_SANDBOX_UPDATE_MARKER (default
// velmora-sandbox-update.txt in the temporary folder) so that tests and people
// can see it ran. Any other name has no file.
class UpdateFiles {
public:
    UpdateFiles(std::string folder, const UpdateSigningKey& key);

    // The bytes of the file; nothing when there is none.
    std::optional<std::string> file(const std::string& name) const;

    // The script of the built-in update of the version as it was signed.
    static std::string installerScript(int version);

private:
    std::optional<std::string> builtIn(const std::string& updateName, bool signature) const;

    std::string folder;
    const UpdateSigningKey& key;
};
