#pragma once

#include <QString>

#include <cstdio>
#include <functional>

class Installation;

// velmora-cli login USER [--password-in-file]: stores the login data as the
// login page does. The password is read from `input`: one line, typed without
// echo where it is a terminal (the prompt goes to standard error). It goes
// into the desktop's keyring; where none answers it goes into Velmora.ini,
// which only hides it, only with --password-in-file. Prints
//   {"login":USER, "password":"keyring"|"file"}
// and returns 0; 2 with an {"error":…} object when the password is empty or
// has characters the file cannot hold, or no keyring answers without
// --password-in-file (nothing is stored then).
int loginCommand(Installation& installation, const QString& userName, bool passwordInFile, std::FILE* input,
                 const std::function<void(const QString&)>& print);

// velmora-cli logout: removes the login name and the password, from the
// keyring and the file. Prints {"logout":true} and returns 0.
int logoutCommand(Installation& installation, const std::function<void(const QString&)>& print);
