# Run by CPack after it has staged the files for the installer, before it
# packs them (and by cmake/Package.cmake for the zip's files: -DSTAGE=folder).
# When PALVERO_SHIPPED_EXE names an exe (scripts/sign-release.sh: the signed
# one), it replaces the built palvero.exe. Then every staged file and folder
# gets the date SOURCE_DATE_EPOCH (set by cmake/Package.cmake), so that the
# packages, which store file dates, come out the same from every build of one
# commit.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: pack through the release target")
endif()
if(NOT DEFINED STAGE)
  set(STAGE ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
endif()
if(NOT "$ENV{PALVERO_SHIPPED_EXE}" STREQUAL "")
  if(NOT EXISTS ${STAGE}/palvero.exe OR NOT EXISTS $ENV{PALVERO_SHIPPED_EXE})
    message(FATAL_ERROR "cannot put $ENV{PALVERO_SHIPPED_EXE} in place of ${STAGE}/palvero.exe")
  endif()
  file(COPY_FILE $ENV{PALVERO_SHIPPED_EXE} ${STAGE}/palvero.exe)
endif()
execute_process(
  COMMAND find ${STAGE} -exec
          touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot set the dates of the staged files in ${STAGE}")
endif()
