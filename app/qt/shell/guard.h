// The error guard around every handler (forms/guard.h): each slot, event override and start-up
// step runs its code through Guard, which shows what escapes in the one error box
// (app/qt/shell/error_box.h).
#pragma once

#include <utility>

#include <QString>

#include "app/qt/shell/error_box.h"
#include "forms/guard.h"

namespace pavik {

template <class Fn>
void Guard(Fn&& fn) noexcept {
  GuardWith(
      [](std::string_view message) {
        ShowErrorBox(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
      },
      std::forward<Fn>(fn));
}

}  // namespace pavik
