# Run by CPack after it has staged the files for the installer, before it
# packs them (and by cmake/Package.cmake for the zip's files: -DSTAGE=folder).
# When PALVERO_SHIPPED_EXES names a folder (scripts/sign-release.sh: the signed
# exes), each exe in it replaces the built one of its name. Then every staged file and folder
# gets the date SOURCE_DATE_EPOCH (set by cmake/Package.cmake), so that the
# packages, which store file dates, come out the same from every build of one
# commit.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: pack through the release target")
endif()
if(NOT DEFINED STAGE)
  set(STAGE ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
endif()
if(NOT "$ENV{PALVERO_SHIPPED_EXES}" STREQUAL "")
  file(GLOB shipped LIST_DIRECTORIES false "$ENV{PALVERO_SHIPPED_EXES}/*.exe")
  if(NOT shipped)
    message(FATAL_ERROR "$ENV{PALVERO_SHIPPED_EXES} holds no exe")
  endif()
  foreach(exe ${shipped})
    get_filename_component(name ${exe} NAME)
    if(NOT EXISTS ${STAGE}/${name})
      message(FATAL_ERROR "cannot put ${exe} in place of ${STAGE}/${name}: no such file is packed")
    endif()
    file(COPY_FILE ${exe} ${STAGE}/${name})
  endforeach()
endif()
execute_process(
  COMMAND find ${STAGE} -exec
          touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot set the dates of the staged files in ${STAGE}")
endif()
