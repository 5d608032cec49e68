# WebAssembly with Debian's emscripten: the core, the platform layer's browser side and
# pavik-convert for node, and the page. Programs run under node (CMAKE_CROSSCOMPILING_EMULATOR,
# set by emscripten's own toolchain file), so CTest runs the target's tests there.
# emscripten's file would call the processor "x86", which takes the 32-bit x86 options.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's JavaScript tools look for acorn where Debian's node-acorn puts it, which node
# does not search by itself. The configure step's own compiler checks and every link need it.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# emscripten 3.1.6 ships libc++ 13, which has no std::bit_cast yet; its clang has the builtin.
# C++ exceptions as WebAssembly's own (node 20 and current browsers have them): the core's
# failures are exceptions, and with emscripten's default the first throw would abort.
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/emscripten/bit_cast.h -fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")

# A program is a command-line program for node unless its target says otherwise (the page
# does): the module inside its one .js file (node cannot fetch a .wasm by a file path), the
# host's files and standard streams as they are, memory that grows, and the exit status of
# main.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
       " -sSINGLE_FILE=1 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node")
