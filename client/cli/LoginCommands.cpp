/*
 * Reads a password line from the given stream, checks it and stores it together with the login
 * name. Logging out goes through the same save function with an empty LoginData.
 */
#include "client/cli/LoginCommands.h"

#include "client/base/Localisation.h"
#include "client/cli/CliOutput.h"
#include "client/operations/Installation.h"
#include "client/service/StoredLoginData.h"

#include <termios.h>
#include <unistd.h>

namespace {

// Turns the terminal's echo off while the password is typed.
class EchoOff {
public:
    // active is true only for a terminal whose settings could be read; otherwise neither the
    // constructor nor the destructor changes anything, as with piped input.
    explicit EchoOff(int fd) : fd(fd), active(::isatty(fd) && ::tcgetattr(fd, &saved) == 0) {
        if (!active) return;
        termios quiet = saved;
        // Only the echo bit is cleared, so line editing and Ctrl+C work as before. TCSAFLUSH also
        // drops input typed before the switch.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (active) ::tcsetattr(fd, TCSAFLUSH, &saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd;
    // Must stay declared before active: members are initialised in this order, and active's
    // initialiser fills saved through tcgetattr. The other way round, the braces would wipe the
    // settings to be restored.
    termios saved{};
    bool active;
};

QString readPassword(std::FILE* input) {
    const int fd = ::fileno(input);
    const bool typed = ::isatty(fd);
    if (typed) std::fputs("Passwort: ", stderr);
    QByteArray line;
    {
        // The enclosing block restores the echo as soon as the line is read.
        const EchoOff echoOff(fd);
        for (int c = std::fgetc(input); c != EOF && c != '\n'; c = std::fgetc(input)) line += char(c);
    }
    // The user's Enter was not echoed, so the line break is written here.
    if (typed) std::fputs("\n", stderr);
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

}  // namespace

int loginCommand(Installation& installation, const QString& userName, bool passwordInFile, std::FILE* input,
                 const std::function<void(const QString&)>& print) {
    const LoginData login{userName, readPassword(input)};
    if (!login.isComplete()) return cli::refused(print, {{"error", "a login name and a password are needed"}});
    if (!storedlogin::isStorable(login.password))
        return cli::refused(print, {{"error", Localisation::text("client_error_password_not_storable")}});
    const QString ini = installation.folders().velmoraIni();
    // The keyring is tried first even with --password-in-file; the second save runs only when the
    // first one failed and the option was given.
    if (!storedlogin::save(ini, login, installation.keyring(), FileFallback::Refused) &&
        !(passwordInFile && storedlogin::save(ini, login, installation.keyring(), FileFallback::Allowed)))
        return cli::refused(print,
                            {{"error", "no keyring answers: the login data were not stored"},
                             {"hint", "--password-in-file keeps the password in Velmora.ini, which only hides it"}});
    const bool inKeyring = storedlogin::passwordPlace(ini) == PasswordPlace::Keyring;
    print(cli::compact({{"login", userName}, {"password", inKeyring ? "keyring" : "file"}}));
    return 0;
}

int logoutCommand(Installation& installation, const std::function<void(const QString&)>& print) {
    storedlogin::save(installation.folders().velmoraIni(), {}, installation.keyring(), FileFallback::Refused);
    print(cli::compact({{"logout", true}}));
    return 0;
}
