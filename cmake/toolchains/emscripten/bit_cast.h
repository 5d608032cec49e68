// std::bit_cast for emscripten 3.1.6, whose libc++ 13 predates it: the same function over the
// compiler's builtin, which itself refuses types that are not trivially copyable. Included
// before every C++ source of the WebAssembly build only.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {

template <class To, class From>
[[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast between types of different sizes");
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
