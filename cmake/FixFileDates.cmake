# Run by CPack after it has staged the files for the installer, before it
# packs them: every staged file and folder gets the date SOURCE_DATE_EPOCH
# (set by cmake/Package.cmake), so the installer, which stores file dates,
# comes out the same from every build of one commit.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: pack through the release target")
endif()
execute_process(
  COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec
          touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot set the dates of the staged files in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
