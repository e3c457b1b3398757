# Bullet, as the target qm_bullet for everything that links it.
#
# The Release build compiles Bullet from Debian's source package with the game's own flags
# (optimisation level, link-time optimisation) into a static library: the physics step's
# calls into Bullet become direct calls the optimiser can see through, instead of calls into
# a shared library through the PLT. The source is fetched once with `apt-get source` (apt
# checks it against the archive's signed index) into QM_DEPS_DIR, which lives under build/ so
# that it survives removing a build folder.
#
# Where the source cannot be fetched (no deb-src line, no network), the build warns once and
# uses the system's shared libraries instead: the same Bullet version, only slower, so a
# player is never left without a game. Debug, sanitizer and fuzz builds always use the
# system's libraries.

option(QM_STATIC_BULLET "Release builds: compile Bullet from Debian's source package and link it statically" ON)
set(QM_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/deps" CACHE PATH "Where the library sources fetched from Debian are kept")

# The unpacked source tree under QM_DEPS_DIR, or "" when there is none.
function(qm_bullet_tree out)
  set(${out} "" PARENT_SCOPE)
  file(GLOB trees LIST_DIRECTORIES true "${QM_DEPS_DIR}/src/bullet3-*")
  foreach(tree IN LISTS trees)
    if(EXISTS "${tree}/src/btBulletCollisionAll.cpp")
      set(${out} "${tree}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Fetches and unpacks Debian's bullet source package; sets <error> to "" or to the reason.
function(qm_fetch_bullet error)
  set(src "${QM_DEPS_DIR}/src")
  set(work "${QM_DEPS_DIR}/src/.bullet-fetch")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  find_program(QM_APT_GET apt-get)
  if(NOT QM_APT_GET)
    set(${error} "apt-get is not available" PARENT_SCOPE)
    return()
  endif()
  message(NOTICE "Bullet: fetching Debian's source package once into ${src}")
  execute_process(COMMAND "${QM_APT_GET}" source -q --download-only bullet
                  WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 600)
  file(GLOB origs "${work}/bullet_*.orig.tar.*")
  list(FILTER origs EXCLUDE REGEX "\\.asc$")
  if(NOT rc EQUAL 0 OR NOT origs)
    string(STRIP "${err}" err)
    string(REGEX REPLACE ".*\n" "" err "${err}")
    file(REMOVE_RECURSE "${work}")
    set(${error} "apt-get source bullet failed (${rc}): ${err}" PARENT_SCOPE)
    return()
  endif()
  list(GET origs 0 orig)
  file(ARCHIVE_EXTRACT INPUT "${orig}" DESTINATION "${work}/tree")
  file(GLOB trees LIST_DIRECTORIES true "${work}/tree/bullet3-*")
  if(NOT trees)
    file(REMOVE_RECURSE "${work}")
    set(${error} "${orig} holds no bullet3-* folder" PARENT_SCOPE)
    return()
  endif()
  list(GET trees 0 tree)
  get_filename_component(name "${tree}" NAME)
  file(RENAME "${tree}" "${src}/${name}")
  file(REMOVE_RECURSE "${work}")
  set(${error} "" PARENT_SCOPE)
endfunction()

set(qm_bullet_static OFF)
if(QM_STATIC_BULLET AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT QM_SANITIZE AND NOT QM_FUZZ)
  qm_bullet_tree(qm_bullet_src)
  # A failed fetch is not retried on every configure (./play configures on each start);
  # `cmake -U QM_BULLET_FETCH_FAILED build/release` tries again.
  if(NOT qm_bullet_src AND NOT QM_BULLET_FETCH_FAILED)
    qm_fetch_bullet(qm_bullet_error)
    if(qm_bullet_error)
      set(QM_BULLET_FETCH_FAILED "${qm_bullet_error}" CACHE INTERNAL "why Bullet's source could not be fetched")
      message(WARNING "Bullet: Debian's source package could not be fetched into ${QM_DEPS_DIR}/src "
                      "(${qm_bullet_error}); this build uses the system's shared Bullet libraries, which run the "
                      "physics more slowly. scripts/install-deps adds the deb-src lines apt-get source needs (as root).")
    else()
      qm_bullet_tree(qm_bullet_src)
    endif()
  endif()
  if(qm_bullet_src)
    set(qm_bullet_static ON)
  endif()
endif()

if(qm_bullet_static)
  message(STATUS "Bullet: static, from ${qm_bullet_src}")
  set(s "${qm_bullet_src}/src")
  # Bullet's own three one-file forms of its collision, dynamics and maths libraries; built
  # with Bullet's defaults (single precision, no profiling, no locking), as Debian builds it.
  add_library(qm_bullet STATIC ${s}/btBulletCollisionAll.cpp ${s}/btBulletDynamicsAll.cpp ${s}/btLinearMathAll.cpp)
  target_include_directories(qm_bullet SYSTEM PUBLIC ${s})
  target_compile_options(qm_bullet PRIVATE -w)
  set_target_properties(qm_bullet PROPERTIES CXX_STANDARD 17)
else()
  if(QM_STATIC_BULLET AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT QM_SANITIZE AND NOT QM_FUZZ)
    message(STATUS "Bullet: the system's shared libraries (${QM_BULLET_FETCH_FAILED})")
  endif()
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  add_library(qm_bullet INTERFACE)
  target_link_libraries(qm_bullet INTERFACE PkgConfig::BULLET)
endif()
