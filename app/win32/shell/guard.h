// The error guard around every handler (forms/guard.h): every window procedure of the program
// runs its handling through Guard, which shows what escapes in the one error box
// (app/win32/shell/error_box.h).
#pragma once

#include <string>
#include <utility>

#include "app/win32/shell/error_box.h"
#include "forms/guard.h"

namespace pavik::win32 {

template <class Fn>
void Guard(Fn&& fn) noexcept {
  GuardWith([](std::string_view message) { ShowErrorBox(std::string(message)); },
            std::forward<Fn>(fn));
}

}  // namespace pavik::win32
