# Finds every third-party library the project builds on (all from Debian's packages).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
# Locale data (CLDR) for number and date text.
find_package(ICU REQUIRED COMPONENTS uc i18n)
if(HS_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(HS_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY NAMES ${lib} REQUIRED)
  add_library(recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES
    IMPORTED_LOCATION "${${lib}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()

# The platform libraries that the engine wraps: linked privately by the engine, so that their headers
# are seen only inside it (tests and benchmarks, which may reach anything, link them themselves).
set(HS_WRAPPED_LIBS PkgConfig::BULLET recast::DetourCrowd recast::Detour recast::Recast SQLite::SQLite3
    CURL::libcurl SDL2::SDL2 PkgConfig::EPOXY OpenGL::OpenGL OpenGL::EGL PkgConfig::STB ICU::i18n ICU::uc)
