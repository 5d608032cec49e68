// The error guard around every handler.
//
// Every window procedure of the program runs its handling through Guard: an exception that
// escapes is shown in the one error box (app/win32/shell/error_box.h) and goes no further, so that
// nothing unwinds through the system's own frames. What the handler did before the exception
// stays done; the message loop goes on with the next message.
#pragma once

#include <exception>
#include <utility>

#include "app/win32/shell/error_box.h"

namespace pavik::win32 {

template <class Fn>
void Guard(Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  } catch (...) {
    // Every error of this program carries its message; anything else is a library's fault.
    ShowErrorBox("Unknown error");
  }
}

}  // namespace pavik::win32
