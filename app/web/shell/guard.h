// The error guard around every handler (forms/guard.h): every entry from page.js into the
// program (a click, a key, a menu choice, a close, the settings re-read) runs through Guard,
// which shows what escapes in the one error box (app/web/shell/page.h), so nothing unwinds into
// the browser.
#pragma once

#include <utility>

#include "app/web/shell/page.h"
#include "forms/guard.h"

namespace pavik::web {

template <class Fn>
void Guard(Fn&& fn) noexcept {
  GuardWith(ShowErrorBox, std::forward<Fn>(fn));
}

}  // namespace pavik::web
