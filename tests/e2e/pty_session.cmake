# zv_pty_session: a program in a pseudo-terminal read back through libvterm
# (pty_session.h), for the end-to-end tests and the benchmark. Not defined
# when libvterm is missing; the targets that need it check for it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM IMPORTED_TARGET vterm)
if(VTERM_FOUND)
  add_library(zv_pty_session STATIC ${CMAKE_CURRENT_LIST_DIR}/pty_session.cpp)
  target_include_directories(zv_pty_session PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zv_pty_session PUBLIC PkgConfig::VTERM util)
endif()
