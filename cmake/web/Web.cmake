# The browser build (emcc, through cmake/web/Toolchain.cmake): the engine, game and app sources as for the desktop, with the
# browser front end instead of SDL, and the libraries scripts/build-web compiled into
# QM_WEB_PREFIX. Produces index.js, index.wasm and index.data (the assets).
set(QM_WEB_PREFIX "" CACHE PATH "where the emcc-built libraries were installed")
if(NOT EXISTS "${QM_WEB_PREFIX}/lib/libbullet.a")
  message(FATAL_ERROR "QM_WEB_PREFIX (${QM_WEB_PREFIX}) holds no libraries built with emcc; use scripts/build-web")
endif()
set(QM_WEB_HAVE_RECAST OFF)
if(EXISTS "${QM_WEB_PREFIX}/lib/librecast.a")
  set(QM_WEB_HAVE_RECAST ON)
endif()

set(QM_WARNINGS -Wall -Wextra -Wno-deprecated-experimental-coroutine)
# The engine reports errors as exceptions and the frame loop catches them: with the
# browser's own WebAssembly exceptions (a smaller wasm and script), or
# (QM_WEB_WASM_EXCEPTIONS=OFF) with emcc's JavaScript ones, where every call that may
# throw goes through a JavaScript trampoline. The libraries in QM_WEB_PREFIX throw nothing.
option(QM_WEB_WASM_EXCEPTIONS "WebAssembly exception handling instead of the JavaScript-based one" ON)
if(QM_WEB_WASM_EXCEPTIONS)
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

set(inc ${QM_WEB_PREFIX}/include)
file(GLOB_RECURSE QM_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# The desktop front end and its SDL_mixer sound stay out of the browser.
list(FILTER QM_ENGINE_SOURCES EXCLUDE REGEX "engine/platform/WindowFrontEnd\\.cpp$|engine/audio/MixerAudioBackend\\.cpp$")
add_library(qm_engine OBJECT ${QM_ENGINE_SOURCES})
target_include_directories(qm_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(qm_engine SYSTEM PUBLIC ${inc} ${inc}/stb)
target_include_directories(qm_engine SYSTEM PRIVATE ${inc}/bullet ${inc}/freetype2 ${inc}/recastnavigation)
target_compile_options(qm_engine PRIVATE ${QM_WARNINGS})
# Resources are packed at /assets in the browser's file system.
target_compile_definitions(qm_engine PUBLIC QM_SOURCE_DIR="/" FMT_HEADER_ONLY)
if(NOT QM_WEB_HAVE_RECAST)
  target_compile_definitions(qm_engine PRIVATE QM_NO_RECAST)
endif()

file(GLOB_RECURSE QM_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
add_library(qm_game OBJECT ${QM_GAME_SOURCES})
target_compile_options(qm_game PRIVATE ${QM_WARNINGS})
target_link_libraries(qm_game PUBLIC qm_engine)

file(GLOB QM_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
add_executable(quillmarch ${QM_APP_SOURCES})
set_target_properties(quillmarch PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_compile_options(quillmarch PRIVATE ${QM_WARNINGS})
target_compile_definitions(quillmarch PRIVATE QM_VERSION="${PROJECT_VERSION}")
set(libs ${QM_WEB_PREFIX}/lib/libbullet.a ${QM_WEB_PREFIX}/lib/libfreetype.a ${QM_WEB_PREFIX}/lib/libsqlite3.a)
if(QM_WEB_HAVE_RECAST)
  list(APPEND libs ${QM_WEB_PREFIX}/lib/librecast.a)
endif()
set(web ${CMAKE_SOURCE_DIR}/cmake/web)
set(font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
# components register themselves from static initialisers: every object file is linked
target_link_libraries(quillmarch PRIVATE qm_game qm_engine ${libs})
target_link_options(quillmarch PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=[FS,UTF8ToString,ccall]
  -lopenal -lidbfs.js -lhtml5
  --pre-js ${web}/pre.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font}@${font}")
set_property(TARGET quillmarch APPEND PROPERTY LINK_DEPENDS ${web}/pre.js)
# The page itself is ours (emcc's own page maker is not used); a change to it alone is
# copied too (the build configures again when it changes).
configure_file(${web}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
