#pragma once

#include "client/cli/ServiceCommandContext.h"

#include <QStringList>

// velmora-cli upload [--checked | ID...]: sends the checked mailings of the
// ready-to-send page in the register's order (the given ones in the given
// order), as the transfer button does: composed with the archive copies the
// user configured, recorded as sent once the service accepted them, retried
// after the client's pauses while the connection fails (with --no-retry the
// first failed try ends the command). A stop signal ends the
// transfer after the letter in flight; the exit code is then 128 + the signal.
//
// Prints one line per mailing, in order:
//   {"id":…, "sent":true, "uniqueid":"…"}   accepted and recorded
//   {"id":…, "sent":false}                   still unsent
// then {"balance":cents|null, "cancelled":bool, "notices":[{"key":…, "text":…}…]},
// or, when the transfer did not end normally, an {"error":…, "outcome":…,
// "notices":[…]} object (with "kind" and "message" for a failed transfer) and
// exit code 2.
int uploadCommand(const ServiceCommandContext& context, QStringList arguments);
