// The error guard around every handler.
//
// Each slot, event override and start-up step runs its code through Guard: an exception that
// escapes it is shown in the one error box (shell/error_box.h) and goes no further, so nothing
// ever unwinds through the toolkit's own frames. What the code did before the exception stays
// done; the event loop then goes on with the next event.
#pragma once

#include <exception>
#include <utility>

#include <QString>

#include "app/qt/shell/error_box.h"

namespace pavik {

template <class Fn>
void Guard(Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (const std::exception& error) {
    ShowErrorBox(QString::fromUtf8(error.what()));
  } catch (...) {
    // Every error of this program carries its message; anything else is a fault of a library.
    ShowErrorBox(QStringLiteral("Unknown error"));
  }
}

}  // namespace pavik
