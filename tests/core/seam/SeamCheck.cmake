# The compiler keeps the seam between the core and its front ends: the source
# compiles as a front end may write it, and each way of reaching past the
# editor in it fails to compile, for its own reason (the diagnostic names it).
#   cmake -DCXX=compiler -DSOURCE=file -DINCLUDES="dir;dir" -DREASONS="name;name;..." -P SeamCheck.cmake
# REASONS: for REACH 1, 2, ... what the compiler's error must name.
# One diagnostic a line, in the compiler's own words (not the locale's quotes).
set(compile ${CMAKE_COMMAND} -E env LC_ALL=C ${CXX} -std=c++20 -fsyntax-only -fmessage-length=0)
set(flags "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()

execute_process(COMMAND ${compile} ${flags} -DREACH=0 ${SOURCE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "What a front end may write does not compile:\n${output}")
endif()

set(failed "")
set(reach 0)
foreach(reason IN LISTS REASONS)
  math(EXPR reach "${reach} + 1")
  execute_process(COMMAND ${compile} ${flags} -DREACH=${reach} ${SOURCE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    string(APPEND failed "REACH ${reach} (${reason}) compiles\n")
  elseif(NOT output MATCHES "error:[^\n]*${reason}")
    string(APPEND failed "REACH ${reach} fails, but not over ${reason}:\n${output}\n")
  else()
    message(STATUS "REACH ${reach}: refused (${reason})")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "A front end can reach past the editor:\n${failed}")
endif()
message(STATUS "The editor's file and texts are out of a front end's reach: ${reach} ways refused")
