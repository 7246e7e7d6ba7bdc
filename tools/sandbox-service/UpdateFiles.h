#pragma once

#include "UpdateSigningKey.h"

#include <optional>
#include <string>
#include <string_view>

// The kinds of built-in update the sandbox serves, each under a version number
// of its own, so that a client's settings answer can announce one of them.
enum class UpdateVariant {
    Good,           // version 30009: an installer with its signed manifest
    BadSignature,   // version 39001: a changed installer whose digest replaced the one in the signed manifest
    CutShort,       // version 39002: the first half of the installer, with the manifest of the whole
    Unsigned,       // version 39003: the installer without a manifest (404)
    Rollback,       // version 39004: the older update 30007, installer and manifest as signed, under this name
    OtherProvider,  // version 39005: the installer with a manifest signed for another provider
    Older,          // version 30007: an installer older than the client, with its signed manifest
};

// The variant by its control name: good, badsig, short, nosig, rollback, otherprovider, old.
std::optional<UpdateVariant> updateVariantNamed(std::string_view name);
int versionOf(UpdateVariant variant);

// The files below /client-software/autoupdates/: NAME, named
// "<provider id>_<version>.upd", is an update installer and NAME.manifest its
// signed manifest (UpdateManifest.h). The sandbox signs only what it places
// itself:
// - an update placed with place() lies in the updates folder with its
//   manifest; whatever lies there is served as it is, so an installer put
//   there by hand is served without a manifest (404) unless one was put
//   beside it;
// - without an installer of the name in the folder, a name of a built-in
//   variant's version gets that variant: a small shell script standing in for
//   the installer, which appends "installed <version>" (or "tampered
//   <version>") to the file named by VELMORA_SANDBOX_UPDATE_MARKER (default
//   velmora-sandbox-update.txt in the temporary folder) so that tests and
//   people can see it ran.
// Any other name has no file.
class UpdateFiles {
public:
    UpdateFiles(std::string folder, const UpdateSigningKey& key);

    // The bytes of the file; nothing when there is none.
    std::optional<std::string> file(const std::string& name) const;

    // Keeps the installer as the provider's update to the version, with its
    // signed manifest, replacing one placed before. False when the provider
    // id is not made of letters, digits, "-" and "_" or the version is not
    // positive. Throws std::runtime_error when the files cannot be written.
    bool place(const std::string& providerId, int version, const std::string& installer) const;

    // The script of the built-in update of the version as it was signed.
    static std::string installerScript(int version);

private:
    std::optional<std::string> builtIn(const std::string& updateName, bool manifest) const;

    std::string folder;
    const UpdateSigningKey& key;
};
