// The error guard around every handler, in every front end: each one's Guard runs its event
// handling through GuardWith and gives it the front end's one error box.
//
// An exception that escapes the handling is shown in the box with its message and goes no
// further, so nothing ever unwinds through the toolkit's own frames. What the handler did
// before the exception stays done; the event loop then goes on with the next event.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace pavik {

// The message of an exception that carries none of this program's: every error of this
// program carries its message, anything else is a fault of a library.
inline constexpr std::string_view kUnknownError = "Unknown error";

template <class Fn, class ShowErrorBox>
void GuardWith(ShowErrorBox&& show_error_box, Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (const std::exception& error) {
    show_error_box(std::string_view(error.what()));
  } catch (...) {
    show_error_box(kUnknownError);
  }
}

}  // namespace pavik
