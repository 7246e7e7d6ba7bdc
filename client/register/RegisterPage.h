#pragma once

// The two pages of the register: the mailings not sent yet (ribbon tab 0) and
// those already transferred (tab 1). One grid serves both.
enum class RegisterPage { ReadyToSend = 0, Sent = 1 };
