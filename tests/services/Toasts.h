// The toasts on screen, for tests whose own file cannot see the toast's header (OpenSSL's UI type, which
// the loopback servers bring in, clashes with the game's UI namespace).
#pragma once
#include <cstddef>
#include <string>

namespace mvtest {
size_t ToastCount();
std::string NewestToastTitle();  // "" without a toast
}  // namespace mvtest
