// The page's one error guard: every entry from page.js into the program (a click, a key, a
// menu choice, a close, the settings re-read) runs through Guard. An exception that escapes a
// handler is shown in the error box with a "." after its message and goes no further, so
// nothing unwinds into the browser; what the handler did before it stays done.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "app/web/shell/page.h"

namespace pavik::web {

template <class Fn>
void Guard(Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (const std::exception& error) {
    ShowErrorBox(std::string(error.what()) + ".");
  } catch (...) {
    // Every error of this program carries its message; anything else is a fault of a library.
    ShowErrorBox("Unknown error.");
  }
}

}  // namespace pavik::web
